#include "base/text.h"

#include <charconv>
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

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace rach
