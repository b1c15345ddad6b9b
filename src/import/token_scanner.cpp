#include "import/token_scanner.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace rach::import {

namespace {

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// Consumes the sign and digits at the start of rest (nothing when there is no digit): the
// number, or nothing when there is none or it lies outside 32 bits.
std::optional<std::int32_t> TakeSignedDigits(std::string_view& rest) {
    const SignedDigits scan = ScanSignedDigits(rest);
    if (!scan.hasDigits()) return std::nullopt;
    rest.remove_prefix(scan.end);
    if (!scan.inRange) return std::nullopt;
    return scan.value;
}

}  // namespace

void TokenScanner::SkipBlanks() { rest_ = import::SkipBlanks(rest_); }

std::optional<std::int32_t> TokenScanner::ReadInt() {
    SkipBlanks();
    return TakeSignedDigits(rest_);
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
    if (result.ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<double>::infinity();
    rest_.remove_prefix(static_cast<std::size_t>(result.ptr - rest_.data()));
    return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> LeadingInt(std::string_view text) {
    const SignedDigits scan = ScanSignedDigits(SkipBlanks(text));
    if (!scan.hasDigits()) return 0;
    if (!scan.inRange) return std::nullopt;
    return scan.value;
}

std::optional<std::int32_t> RoundHalfUp(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace rach::import
