#pragma once
// What the last generation of a site left in it: for each page whose inputs can be told without
// building it, a digest of those inputs and the size of the file written. It is a file of the
// site root (kSiteStateName), written last and replaced whole like the pages; its last line
// names the file it was written to (DirectoryHandle::ReplaceSelfNamingFile), so a state copied
// or put back is not taken for the one written. A page whose inputs are the same and whose file
// still is as that generation left it (the same size, neither modified nor changed since the
// state was written) is neither built nor read again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_handle.h"

namespace rach::site {

using FileIdentity = DirectoryHandle::FileIdentity;

// The program's own file in every site, beside the record pages (the root and the other folders
// hold only pages); no page has that name.
inline constexpr std::string_view kSiteStateFolder = "stats";
inline constexpr std::string_view kSiteStateName = ".rachowniki-stan";
inline constexpr std::string_view kSiteStatePath = "stats/.rachowniki-stan";

// 128 bits of what is fed in, in order. Not cryptographic: the inputs are the user's own
// records, and a digest only ever decides whether a page is built again.
class PageDigest {
public:
    struct Value {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        friend bool operator==(const Value&, const Value&) = default;
    };

    // Its length first, so that texts in a row cannot run into each other.
    PageDigest& Add(std::string_view text);
    PageDigest& Add(std::int64_t number);
    PageDigest& Add(double number);  // its bits
    Value Finish() const;

private:
    void Mix(std::uint64_t word);

    std::uint64_t a_ = 0x243F6A8885A308D3u;
    std::uint64_t b_ = 0x13198A2E03707344u;
    std::uint64_t words_ = 0;
};

// One page of a state: its path from the site root ("/" separators), the digest of its inputs
// and the size of its file.
struct PageRecord {
    std::string_view suffix;
    PageDigest::Value inputs;
    std::uint64_t size = 0;
    std::string_view line;  // read from a state: its whole line there, CR LF included
};

// A digest's bits are well mixed already.
struct PageDigestHash {
    std::size_t operator()(const PageDigest::Value& value) const noexcept {
        return static_cast<std::size_t>(value.low);
    }
};

// A state as read: its records (the suffixes point into its text) and the file it names.
struct SiteState {
    std::vector<PageRecord> records;
    FileIdentity self;
};
// Nothing when the text is not a whole state written by this version of the program.
std::optional<SiteState> ParseSiteState(std::string_view text);
// The text of a state written to the file self, CR LF line ends like the pages'. A suffix with
// a tab or a line end cannot be told in it and is left out, so that page is always built.
std::string FormatSiteState(const std::vector<PageRecord>& records, const FileIdentity& self);
// The line of record in that text, its CR LF included; empty for a suffix it cannot tell.
std::string SiteStateLine(const PageRecord& record);
// Whether line (in a state's text, up to its CR LF included) is the one SiteStateLine gives.
bool IsSiteStateLine(std::string_view line, const PageRecord& record);
// A state's text but its last line, from the lines of its records, in order (empty ones are no
// record): the lines can be made on several threads, each as its page is done.
struct SiteStateBody {
    std::string text;
    std::size_t records = 0;
};
SiteStateBody JoinSiteState(const std::vector<std::string_view>& lines);
// The whole text of the state of body, written to the file self.
std::string CloseSiteState(const SiteStateBody& body, const FileIdentity& self);

}  // namespace rach::site
