#pragma once
// The servers the user trusts, by the fingerprint each showed when it was accepted: SFTP host
// keys and FTPS certificates the system's store does not vouch for. The program's own list, in
// the data folder, apart from ~/.ssh/known_hosts, which other programs keep.

#include <filesystem>
#include <string>
#include <string_view>

#include "publish/destination.h"

namespace rach::publish {

inline constexpr std::string_view kKnownServersFileName = ".rachowniki-zaufane-serwery";

// The fingerprint accepted for the destination's protocol and server; empty when none was.
// Throws FileError when the list cannot be read.
std::string KnownFingerprint(const std::filesystem::path& startDirectory,
                             const Destination& destination);
// Keeps fingerprint as the one of the destination's server (replacing an earlier one), written
// atomically. Throws FileError.
void RememberFingerprint(const std::filesystem::path& startDirectory,
                         const Destination& destination, const std::string& fingerprint);

// Whether text is a fingerprint as the program shows them: "SHA256:" and 43 characters of
// base64 (the padding may follow).
bool IsFingerprint(std::string_view text);

}  // namespace rach::publish
