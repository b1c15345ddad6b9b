#include "base/text.h"

#include <utility>
#include <vector>

namespace rach {

std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpaceOrControl(text[begin])) ++begin;
    while (end > begin && IsSpaceOrControl(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

namespace {

// The bytes with each control byte (ASCII and DEL) written as \xNN; other bytes, UTF-8 or
// Windows-1250 letters among them, as they are.
void AppendVisible(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string QuoteForMessage(std::string_view cp1250) {
    const std::string_view shown = cp1250.substr(0, kQuotedLength);
    std::string visible;
    AppendVisible(visible, shown);
    std::string quoted = "'" + Cp1250ToUtf8(visible);
    if (cp1250.size() > shown.size()) quoted += "…";
    return quoted + "'";
}

std::string ShortForMessage(std::string_view utf8, std::size_t maxLength) {
    std::string_view head = utf8, tail;
    if (utf8.size() > maxLength && maxLength >= 3) {
        // Cut only between characters: a UTF-8 character starts with a byte not 10xxxxxx.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
        if (starts.size() > maxLength) {
            const std::size_t kept = maxLength - 1;  // the "…" counts as one
            head = utf8.substr(0, starts[kept / 2]);
            tail = utf8.substr(starts[starts.size() - (kept - kept / 2)]);
        }
    }
    std::string shown;
    AppendVisible(shown, head);
    if (!tail.empty()) {
        shown += "…";
        AppendVisible(shown, tail);
    }
    return shown;
}

SignedDigits ScanSignedDigits(std::string_view text) {
    SignedDigits scan;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    scan.signEnd = i;
    // Every digit belongs to the number, however many there are; past 2^31 it is out of range.
    std::int64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (overflow) continue;
        magnitude = magnitude * 10 + (text[i] - '0');
        overflow = magnitude > (std::int64_t{1} << 31);
    }
    scan.end = i;
    if (!scan.hasDigits()) return scan;
    const std::int64_t value = negative ? -magnitude : magnitude;
    scan.inRange = !overflow && value >= INT32_MIN && value <= INT32_MAX;
    if (scan.inRange) scan.value = static_cast<std::int32_t>(value);
    return scan;
}

std::optional<std::int32_t> StrToIntStrict(std::string_view text) {
    const SignedDigits scan = ScanSignedDigits(text);
    if (!scan.hasDigits() || scan.end != text.size() || !scan.inRange) return std::nullopt;
    return scan.value;
}

namespace {

// The upper-case letters above ASCII whose lower case is not 0x20 further on.
constexpr std::pair<unsigned char, unsigned char> kUpperToLower[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
};

}  // namespace

char LowerCp1250(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<char>(byte + 0x20);
    for (const auto& [upper, lower] : kUpperToLower)
        if (byte == upper) return static_cast<char>(lower);
    return c;
}

bool IsLetterCp1250(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || byte == 0xDF) return true;  // ß has no upper case
    if (byte >= 0xE0 && byte != 0xF7 && byte != 0xFF) return true;
    for (const auto& [upper, lower] : kUpperToLower)
        if (byte == lower) return true;
    return LowerCp1250(c) != c;
}

}  // namespace rach
