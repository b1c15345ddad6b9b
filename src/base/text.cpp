#include "base/text.h"

namespace rach {

std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpaceOrControl(text[begin])) ++begin;
    while (end > begin && IsSpaceOrControl(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string QuoteForMessage(std::string_view cp1250) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string_view shown = cp1250.substr(0, kQuotedLength);
    std::string visible;
    for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            visible += "\\x";
            visible += kHex[byte >> 4];
            visible += kHex[byte & 0xF];
        } else {
            visible += c;
        }
    }
    std::string quoted = "'" + Cp1250ToUtf8(visible);
    if (cp1250.size() > shown.size()) quoted += "…";
    return quoted + "'";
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

}  // namespace rach
