#pragma once
// What one site holds on one destination: each file the program uploaded there, by its suffix
// from the site root, with the digest of its bytes as they were sent. Kept beside the site's
// state (one file per destination), written after each run of uploads, also one that failed or
// was cancelled, so the next upload sends only what did not arrive.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "site/site_state.h"

namespace rach::publish {

using FileDigest = site::PageDigest::Value;

// The digest a file's bytes are told by.
FileDigest DigestOf(std::string_view bytes);

struct UploadState {
    std::map<std::string, FileDigest, std::less<>> files;  // suffix ("/" between folders)
    friend bool operator==(const UploadState&, const UploadState&) = default;
};

// "stats/.rachowniki-wyslane-KEY" beside the site state, for DestinationKey's KEY.
std::string UploadStateSuffix(std::string_view folder, std::string_view destinationKey);
inline constexpr std::string_view kUploadStatePrefix = ".rachowniki-wyslane-";

std::string FormatUploadState(const UploadState& state);
// Lines that are not a state's are left out: a file missing from it is only sent again.
UploadState ParseUploadState(std::string_view text);

// An empty state when the file is missing; FileError when it cannot be read.
UploadState ReadUploadState(const std::filesystem::path& path);
// Atomically (AtomicFile): a run killed while it writes leaves the old state or the new whole.
void WriteUploadState(const std::filesystem::path& path, const UploadState& state);

}  // namespace rach::publish
