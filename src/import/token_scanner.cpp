#include "import/token_scanner.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rach::import {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// An optional sign and at least one digit at the start of text, within 32 bits. digitsEnd is
// where the digits end (0 when there are none).
std::optional<std::int32_t> SignedDigits(std::string_view text, std::size_t& digitsEnd) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t first = i;
    std::int64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (overflow) continue;  // the digits still belong to the number
        magnitude = magnitude * 10 + (text[i] - '0');
        overflow = magnitude > std::int64_t{1} << 31;
    }
    if (i == first) {
        digitsEnd = 0;
        return std::nullopt;
    }
    digitsEnd = i;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (overflow || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

void TokenScanner::SkipBlanks() { rest_ = import::SkipBlanks(rest_); }

std::optional<std::int32_t> TokenScanner::ReadInt() {
    SkipBlanks();
    std::size_t end = 0;
    const auto value = SignedDigits(rest_, end);
    rest_.remove_prefix(end);
    return value;
}

std::optional<std::string_view> TokenScanner::ReadWord() {
    SkipBlanks();
    if (rest_.empty()) return std::nullopt;
    std::size_t end = 0;
    while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
}

std::optional<double> TokenScanner::ReadNumber() {
    SkipBlanks();
    std::size_t i = 0;
    const bool negative = i < rest_.size() && rest_[i] == '-';
    if (i < rest_.size() && (rest_[i] == '-' || rest_[i] == '+')) ++i;
    // from_chars takes neither a "+" nor a second sign nor the "0x" prefix; strtod takes the
    // first two ways only as shown here.
    if (i < rest_.size() && (rest_[i] == '-' || rest_[i] == '+')) return std::nullopt;
    const char* const begin = rest_.data() + i;
    const char* const end = rest_.data() + rest_.size();
    double magnitude = 0;
    std::from_chars_result result{begin, std::errc::invalid_argument};
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        result = std::from_chars(begin + 2, end, magnitude, std::chars_format::hex);
    if (result.ec == std::errc::invalid_argument)  // also "0x" without hexadecimal digits: the 0
        result = std::from_chars(begin, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return std::nullopt;
    // Out of range: strtod's overflow gives an infinity; its underflow is also taken as a number
    // that cannot be used rather than guessed to be 0.
    if (result.ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<double>::infinity();
    rest_.remove_prefix(static_cast<std::size_t>(result.ptr - rest_.data()));
    return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> LeadingInt(std::string_view text) {
    std::size_t end = 0;
    const auto value = SignedDigits(SkipBlanks(text), end);
    if (end == 0) return 0;
    return value;
}

std::optional<std::int32_t> RoundHalfUp(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace rach::import
