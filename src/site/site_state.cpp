/*
 * Turns page records into the text of a state and back, and computes the digests they carry. The
 * text is a header, a tab-separated line per record, and a closing line with the record count and
 * the identity of the file. Writing goes from SiteStateLine through JoinSiteState to
 * CloseSiteState; FormatSiteState runs all three. ParseSiteState gives up the whole state at the
 * first mismatch, and its records are views into the caller's text, which has to outlive them.
 */
#include "site/site_state.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "base/version.h"

namespace rach::site {

namespace {

// The first line: the program's version too, since a new version may build other bytes.
std::string Header() { return std::string("Rachowniki ") + ProgramVersion() + " stan stron 2\r\n"; }

constexpr std::string_view kEnd = "koniec ";

// Spreads the bits of x over the whole word. Each step can be undone (the multipliers are odd), so
// two different inputs cannot give one output.
std::uint64_t Finalize(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDu;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53u;
    return x ^ (x >> 33);
}

// Writes 16 digits, leading zeros included, as ReadHex demands, and no terminating zero: 255 gives
// fourteen zeros and "ff".
char* PutHex(char* out, std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4) *out++ = kDigits[(value >> shift) & 0xF];
    return out;
}

bool ReadHex(std::string_view text, std::uint64_t& value) {
    if (text.size() != 16) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + 16, value, 16);
    return error == std::errc() && end == text.data() + 16;
}

// The whole text has to be the number: "12x" fails because reading stops before the end, and a
// value too large for Number fails through the error code.
template <typename Number>
bool ReadDecimal(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The next field of line up to a tab (or the line's end), taken off line.
std::string_view Field(std::string_view& line) {
    // Without a tab the rest of the line is the field and line becomes empty. Fields asked for
    // after that are empty, which both number readers refuse.
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    return field;
}

}  // namespace

// Feeds the word into two halves by different steps. Each depends on what came before, so the same
// words in another order lead to another state.
void PageDigest::Mix(std::uint64_t word) {
    a_ = (a_ ^ word) * 0x9E3779B97F4A7C15u;
    a_ ^= a_ >> 29;
    b_ = std::rotl(b_ + word, 31) * 0xC2B2AE3D27D4EB4Fu;
    ++words_;
}

PageDigest& PageDigest::Add(std::string_view text) {
    Mix(text.size());
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        Mix(word);
    }
    if (at < text.size()) {
        // Up to 7 bytes are left, filled up with zeros: 13 bytes make one full word and a tail of
        // 5. The length mixed in first tells "a" from "a" with a zero byte after it.
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + at, text.size() - at);
        Mix(tail);
    }
    return *this;
}

PageDigest& PageDigest::Add(std::int64_t number) {
    Mix(static_cast<std::uint64_t>(number));
    return *this;
}

PageDigest& PageDigest::Add(double number) {
    // Equality of bits is finer than equality of numbers: 0.0 and -0.0 give different digests.
    Mix(std::bit_cast<std::uint64_t>(number));
    return *this;
}

PageDigest::Value PageDigest::Finish() const {
    // The word count goes into high, and high into low, so both halves depend on all the state.
    // Nothing is changed, and more can be added afterwards.
    const std::uint64_t high = Finalize(a_ ^ std::rotl(b_, 17) ^ words_);
    return {high, Finalize(b_ ^ high)};
}

std::optional<SiteState> ParseSiteState(std::string_view text) {
    const std::string header = Header();
    if (!text.starts_with(header)) return std::nullopt;
    text.remove_prefix(header.size());
    SiteState state;
    std::vector<PageRecord>& records = state.records;
    // A record takes one line feed, so this count is enough to keep the vector from growing again.
    records.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view whole = text.substr(0, end + 2);
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        if (line.starts_with(kEnd)) {
            // The count and the file written close the state: a state cut short is no state.
            line.remove_prefix(kEnd.size());
            std::size_t count = 0;
            // The calls of Field take the fields off in order, which || guarantees by going left
            // to right; the conditions cannot be reordered. The count catches a missing record
            // line, and the last test refuses text after the closing line.
            if (!ReadDecimal(Field(line), count) || count != records.size() ||
                !ReadHex(Field(line), state.self.device) ||
                !ReadHex(Field(line), state.self.index) ||
                !ReadDecimal(Field(line), state.self.modified) || !line.empty() || !text.empty())
                return std::nullopt;
            return state;
        }
        PageRecord record;
        record.line = whole;
        record.suffix = Field(line);
        const std::string_view size = Field(line);
        // The size stands before the digest in the line, so its field was taken off first even
        // though it is read last.
        if (record.suffix.empty() || !ReadHex(Field(line), record.inputs.high) ||
            !ReadHex(Field(line), record.inputs.low) || !line.empty() ||
            !ReadDecimal(size, record.size))
            return std::nullopt;
        records.push_back(record);
    }
    // The text ran out before a closing line.
    return std::nullopt;
}

namespace {

// These characters separate fields and lines, so a suffix holding one would be read back as
// something else.
bool CanBeTold(std::string_view suffix) {
    return !suffix.empty() && suffix.find_first_of("\t\r\n") == std::string_view::npos;
}

// What follows the suffix in a record's line; returns its end.
char* PutLineTail(char* out, const PageRecord& record) {
    *out++ = '\t';
    out = std::to_chars(out, out + 24, record.size).ptr;
    *out++ = '\t';
    out = PutHex(out, record.inputs.high);
    *out++ = '\t';
    out = PutHex(out, record.inputs.low);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Enough for the longest tail: three tabs, 20 digits of size, two times 16 hex digits and CR LF
// make 57.
constexpr std::size_t kLineTail = 80;

}  // namespace

std::string SiteStateLine(const PageRecord& record) {
    std::string line;
    if (!CanBeTold(record.suffix)) return line;
    char tail[kLineTail];
    const char* end = PutLineTail(tail, record);
    line.reserve(record.suffix.size() + static_cast<std::size_t>(end - tail));
    line += record.suffix;
    line.append(tail, static_cast<std::size_t>(end - tail));
    return line;
}

// Builds just the tail, on the stack, and compares it after the suffix, so no string is allocated.
bool IsSiteStateLine(std::string_view line, const PageRecord& record) {
    if (!CanBeTold(record.suffix) || !line.starts_with(record.suffix)) return false;
    char tail[kLineTail];
    const char* end = PutLineTail(tail, record);
    return line.substr(record.suffix.size()) == std::string_view(tail, end - tail);
}

SiteStateBody JoinSiteState(const std::vector<std::string_view>& lines) {
    SiteStateBody body{Header()};
    std::size_t size = body.text.size() + 80;
    for (const std::string_view line : lines) size += line.size();
    body.text.reserve(size);
    for (const std::string_view line : lines) {
        // Skipped lines stay out of the count too, or ParseSiteState would refuse the state.
        if (line.empty()) continue;
        body.text += line;
        ++body.records;
    }
    return body;
}

// Copies body rather than changing it, so the same body can be closed again for another file.
std::string CloseSiteState(const SiteStateBody& body, const FileIdentity& self) {
    char end[80];
    char* out = std::to_chars(end, end + 24, body.records).ptr;
    *out++ = '\t';
    out = PutHex(out, self.device);
    *out++ = '\t';
    out = PutHex(out, self.index);
    *out++ = '\t';
    out = std::to_chars(out, out + 24, self.modified).ptr;
    *out++ = '\r';
    *out++ = '\n';
    std::string text;
    text.reserve(body.text.size() + kEnd.size() + static_cast<std::size_t>(out - end));
    text += body.text;
    text += kEnd;
    text.append(end, static_cast<std::size_t>(out - end));
    return text;
}

std::string FormatSiteState(const std::vector<PageRecord>& records, const FileIdentity& self) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const PageRecord& record : records) lines.push_back(SiteStateLine(record));
    // JoinSiteState gets views of lines and copies their text, so lines need to live only until it
    // returns.
    return CloseSiteState(JoinSiteState({lines.begin(), lines.end()}), self);
}

}  // namespace rach::site
