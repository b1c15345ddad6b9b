#include "base/number_text.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace rach {

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void AppendZeroPadded(std::string& out, int value, int width) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length) out += '0';
    out.append(digits, static_cast<std::size_t>(end - digits));
}

namespace {

std::string FixedTwoDecimalsOfAnySize(double value) {
    // Enough for any double in fixed notation.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string FixedTwoDecimals(double value) {
    // The pages print tens of thousands of averages: below 2^52 the exact binary value times 100
    // is rounded in integers, half to even as the general conversion rounds an exact tie, at a
    // fraction of its cost. The bytes are the same.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const int exponent = biased - 1075;  // value = mantissa * 2^exponent
    if (biased == 0x7ff || exponent >= 0) return FixedTwoDecimalsOfAnySize(value);
    std::uint64_t hundredths = 0;
    if (biased != 0 && exponent >= -60) {
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1}
                                                                                     << 52;
        const std::uint64_t scaled = mantissa * 100;  // below 2^60
        const int shift = -exponent;
        hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
    }  // else below 2^-8 (or zero or subnormal): 0.00, with the sign
    char buffer[32];
    char* out = buffer;
    if (negative) *out++ = '-';
    out = std::to_chars(out, buffer + sizeof buffer - 3, hundredths / 100).ptr;
    const auto cents = static_cast<unsigned>(hundredths % 100);
    *out++ = '.';
    *out++ = static_cast<char>('0' + cents / 10);
    *out++ = static_cast<char>('0' + cents % 10);
    return std::string(buffer, out);
}

}  // namespace rach
