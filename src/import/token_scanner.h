#pragma once
// Reads the tokens of one listing line the way C's formatted input reads them: each conversion
// skips leading blanks and stops at the first byte that does not belong to it, and the next one
// goes on from there. Nothing is copied and no token has a length limit.

#include <cstdint>
#include <optional>
#include <string_view>

namespace rach::import {

class TokenScanner {
public:
    explicit TokenScanner(std::string_view line) : rest_(line) {}

    // "%d": an optional sign and decimal digits. Nothing when there is no number or when it lies
    // outside 32 bits (then the line cannot be used; C would leave the value undefined).
    std::optional<std::int32_t> ReadInt();
    // "%s": one run of non-blank bytes; nothing at the end of the line.
    std::optional<std::string_view> ReadWord();
    // "%lf", read as strtod reads in the C locale (a leading "+", exponents, hexadecimal numbers,
    // "inf" and "nan" included). Nothing when no number starts here.
    std::optional<double> ReadNumber();

private:
    void SkipBlanks();
    std::string_view rest_;
};

// atol: optional blanks and sign, then the leading digits; a text without leading digits gives 0.
// Nothing when the digits lie outside 32 bits.
std::optional<std::int32_t> LeadingInt(std::string_view text);

// floor(value + 0.5), or nothing when value is not finite or the result lies outside 32 bits.
std::optional<std::int32_t> RoundHalfUp(double value);

}  // namespace rach::import
