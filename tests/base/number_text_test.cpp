// Two decimals as the general conversion prints them, for every size of value: exact ties
// rounded half to even, negative values that round to zero keep their sign.

#include "base/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace rach {
namespace {

// The reference text. 400 characters hold the longest finite double: a sign, 309 digits, the point
// and two decimals make 313. to_chars writes no terminating zero, so the string is cut at
// result.ptr.
std::string General(double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// Decimal literals are seldom exact: 2.675 is stored slightly below and gives 2.67, while 0.005 is
// slightly above and gives 0.01. True ties are 0.125, which gives 0.12, and 0.375, which gives
// 0.38. Comparing text also tells -0.00 from 0.00.
TEST(FixedTwoDecimals, PrintsWhatTheGeneralConversionPrints) {
    for (const double value : {0.0,
                               -0.0,
                               0.005,
                               0.015,
                               0.125,
                               0.375,
                               -0.125,
                               2.675,
                               1.005,
                               -0.001,
                               -0.005,
                               0.0049999,
                               99.995,
                               123456.785,
                               4503599627370495.5,
                               4503599627370496.0,
                               1e300,
                               -1e300,
                               5e-324,
                               std::numeric_limits<double>::min(),
                               1.0 / 3.0,
                               -2.0 / 3.0,
                               0.00390625,
                               0.005859375,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(FixedTwoDecimals(value), General(value)) << value;
}

TEST(FixedTwoDecimals, AveragesAndValuesOfEverySizeMatchTheGeneralConversion) {
    std::mt19937_64 random(23);
    std::uniform_int_distribution<std::int64_t> sum(-5'000'000'000, 5'000'000'000);
    std::uniform_int_distribution<std::int64_t> count(1, 100'000);
    std::uniform_int_distribution<std::uint64_t> bits;
    // ASSERT ends the test at the first mismatch, instead of reporting up to 1.2 million of them.
    for (int i = 0; i < 300'000; ++i) {
        const double average =
            static_cast<double>(sum(random)) / static_cast<double>(count(random));
        ASSERT_EQ(FixedTwoDecimals(average), General(average)) << average;
        // Ties of hundredths: whole numbers of eighths.
        const double eighths = static_cast<double>(sum(random) % 100'000) / 8.0;
        // Odd numbers of eighths end in 125, 375, 625 or 875 and are exact in binary, so half to
        // even decides: 5/8 gives 0.62, 7/8 gives 0.88.
        ASSERT_EQ(FixedTwoDecimals(eighths), General(eighths)) << eighths;
        // Random bits reach every exponent and both signs; NaN, infinities and magnitudes from
        // 1e20 up are left out below.
        const double any = std::bit_cast<double>(bits(random));
        if (std::isfinite(any) && std::fabs(any) < 1e20) {
            ASSERT_EQ(FixedTwoDecimals(any), General(any)) << any;
        }
        // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-40 to 2^-119 gives
        // values from below 8192 down to ones that print as 0.00.
        const double small = std::ldexp(static_cast<double>(bits(random) >> 11),
                                        -static_cast<int>(bits(random) % 80) - 40);
        ASSERT_EQ(FixedTwoDecimals(small), General(small)) << small;
    }
}

}  // namespace
}  // namespace rach
