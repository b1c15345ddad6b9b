#include "import/listing_encoding.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace rach::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// What a lead byte says of its UTF-8 sequence: its length (0: no lead byte of a valid one) and
// the range its second byte must fall in, which excludes overlong forms, surrogates and values
// above U+10FFFF.
struct Lead {
    std::size_t length = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
};

Lead LeadOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    if (lead == 0xE0) return {3, 0xA0};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3};
    if (lead == 0xF0) return {4, 0x90};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {4};
    return {};
}

// Whether the bytes after the lead fit it: the second in its range, the others continuations.
bool FollowersFit(std::string_view sequence, const Lead& lead) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() > 1 && (byte(1) < lead.min || byte(1) > lead.max)) return false;
    for (std::size_t i = 2; i < sequence.size(); ++i)
        if (!IsContinuation(byte(i))) return false;
    return true;
}

// The length of the UTF-8 sequence at text[at], 0 when it is not a valid one (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    const Lead expected = LeadOf(lead);
    if (expected.length == 0 || at + expected.length > text.size()) return 0;
    return FollowersFit(text.substr(at, expected.length), expected) ? expected.length : 0;
}

// Whether rest is the start of a valid sequence that the end of the text cut short.
bool IsCutSequence(std::string_view rest) {
    if (rest.empty() || rest.size() > 3) return false;
    const Lead expected = LeadOf(static_cast<unsigned char>(rest[0]));
    return expected.length > rest.size() && FollowersFit(rest, expected);
}

struct Utf8Check {
    bool valid = true;
    bool highBytes = false;
};

// The length of the run of ASCII bytes at text[at], found eight bytes at a time.
std::size_t AsciiRun(std::string_view text, std::size_t at) {
    const std::size_t start = at;
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at - start;
}

Utf8Check CheckUtf8(std::string_view text) {
    Utf8Check check;
    for (std::size_t at = 0; at < text.size();) {
        at += AsciiRun(text, at);
        if (at >= text.size()) break;
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) return {false, true};
        check.highBytes = check.highBytes || length > 1;
        at += length;
    }
    return check;
}

// Valid UTF-8 in; each character without a Windows-1250 form becomes '?'.
std::string Utf8ToCp1250Replacing(std::string_view utf8) {
    if (std::optional<std::string> whole = Utf8ToCp1250(utf8)) return std::move(*whole);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = SequenceLength(utf8, at);
        if (length == 1) {
            out += utf8[at];
        } else {
            const std::optional<std::string> one = Utf8ToCp1250(utf8.substr(at, length));
            out += one ? *one : std::string("?");
        }
        at += length;
    }
    return out;
}

}  // namespace

std::string ListingToCp1250(std::string bytes) {
    const std::string_view text(bytes);
    if (text.starts_with(kByteOrderMark)) {
        const std::string_view rest = text.substr(kByteOrderMark.size());
        // A mark before text that is not UTF-8 after all: the bytes stay as they are.
        if (CheckUtf8(rest).valid) return Utf8ToCp1250Replacing(rest);
        return std::string(rest);
    }
    const Utf8Check check = CheckUtf8(text);
    if (check.valid && check.highBytes) return Utf8ToCp1250Replacing(text);
    return bytes;
}

bool ListingEncodingScan::Feed(std::string_view piece) {
    if (invalid_) return false;
    // The mark is decided on the first three bytes of the text, however it is cut.
    if (fed_ < kByteOrderMark.size()) {
        const std::size_t take = std::min(piece.size(), kByteOrderMark.size() - fed_);
        held_.append(piece.substr(0, take));
        fed_ += take;
        piece.remove_prefix(take);
        if (fed_ < kByteOrderMark.size()) return true;
        marked_ = held_ == kByteOrderMark;
        if (marked_) held_.clear();
    } else {
        fed_ += piece.size();
    }
    std::string joined;
    std::string_view text = piece;
    if (!held_.empty()) {
        joined = std::move(held_) + std::string(piece);
        held_.clear();
        text = joined;
    }
    for (std::size_t at = 0; at < text.size();) {
        at += AsciiRun(text, at);
        if (at >= text.size()) break;
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            // Cut by the piece's end rather than wrong: kept for the next piece.
            if (IsCutSequence(text.substr(at))) {
                held_.assign(text.substr(at));
                return true;
            }
            invalid_ = true;
            return false;
        }
        highBytes_ = highBytes_ || length > 1;
        at += length;
    }
    return true;
}

ListingEncodingScan::Facts ListingEncodingScan::Found() const {
    if (fed_ < kByteOrderMark.size()) {  // a text of fewer than three bytes
        const Utf8Check check = CheckUtf8(held_);
        return {false, check.valid, check.highBytes};
    }
    return {marked_, !invalid_ && held_.empty(), highBytes_};
}

ListingEncodingScan::Encoding ListingEncodingScan::Decide(const Facts* parts, std::size_t count) {
    bool valid = true;
    bool highBytes = false;
    for (std::size_t i = 0; i < count; ++i) {
        valid = valid && parts[i].valid;
        highBytes = highBytes || parts[i].highBytes;
    }
    if (count > 0 && parts[0].marked) return valid ? Encoding::utf8 : Encoding::cp1250AfterMark;
    return valid && highBytes ? Encoding::utf8 : Encoding::cp1250;
}

ListingEncodingScan::Encoding ListingEncodingScan::Finish() {
    const Facts facts = Found();
    return Decide(&facts, 1);
}

}  // namespace rach::import
