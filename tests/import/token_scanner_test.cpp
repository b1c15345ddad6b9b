/*
 * Reads integers, words and floating-point numbers from short texts and checks both the values and
 * where each read stops. A scanner keeps its position between calls, so what one read leaves is
 * the start of the next. Rounding and the leading integer are free functions, checked by tables of
 * their own.
 */
#include "import/token_scanner.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace rach::import {
namespace {

TEST(TokenScanner, EachConversionGoesOnWhereThePreviousStopped) {
    // Digits end at the first letter, so "12abc" gives 12 and then "abc"; a sign starts a new
    // integer without a blank, so "-7+3" gives -7 and 3.
    TokenScanner scanner(" 12abc\tJan  -7+3 ");
    EXPECT_EQ(scanner.ReadInt(), 12);
    EXPECT_EQ(scanner.ReadWord(), "abc");
    EXPECT_EQ(scanner.ReadWord(), "Jan");
    EXPECT_EQ(scanner.ReadInt(), -7);
    EXPECT_EQ(scanner.ReadInt(), 3);
    EXPECT_EQ(scanner.ReadWord(), std::nullopt);
    EXPECT_EQ(scanner.ReadInt(), std::nullopt);
}

TEST(TokenScanner, IntegersOutside32BitsOrWithoutDigitsAreNotRead) {
    const struct {
        std::string_view text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"+", std::nullopt},
        {"-x", std::nullopt},
        {"x1", std::nullopt},
        {"+05", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(TokenScanner(c.text).ReadInt(), c.value) << c.text;
}

TEST(TokenScanner, NumbersAreReadAsStrtodReadsThemInTheCLocale) {
    // The user's locale must not turn the decimal point into a comma.
    std::setlocale(LC_ALL, "pl_PL.UTF-8");
    const struct {
        std::string_view text;
        std::optional<double> value;
        std::string_view next;  // the word after the number
    } cases[] = {
        {"145.5 W", 145.5, "W"},   {"+1.3e2 W", 130.0, "W"},  {"1,5", 1.0, ",5"},
        {".5x", 0.5, "x"},         {"1e", 1.0, "e"},          {"1e+ W", 1.0, "e+"},
        {"0x1p3 W", 8.0, "W"},     {"0xg", 0.0, "xg"},        {"-7 W", -7.0, "W"},
        {"abc", std::nullopt, ""}, {"+-1", std::nullopt, ""}, {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        TokenScanner scanner(c.text);
        EXPECT_EQ(scanner.ReadNumber(), c.value) << c.text;
        // The next word shows where the number ended: in "1e+ W" the exponent has no digits, so 1
        // is read and "e+" is left.
        if (c.value) {
            EXPECT_EQ(scanner.ReadWord().value_or(""), c.next) << c.text;
        }
    }
    // The locale belongs to the whole process, so it is put back before other tests run.
    std::setlocale(LC_ALL, "C");
}

TEST(TokenScanner, NumbersThatAreNotFiniteAreReadButCannotBeRounded) {
    // 1e-999, too small for a double, is treated like the overflowing 1e999: something is read,
    // yet it does not round to 0.
    for (const std::string_view text : {"inf", "-INFINITY", "nan", "nan(1)", "1e999", "1e-999"}) {
        const auto number = TokenScanner(text).ReadNumber();
        ASSERT_TRUE(number) << text;
        EXPECT_EQ(RoundHalfUp(*number), std::nullopt) << text;
    }
}

TEST(TokenScanner, RoundingTakesHalvesUp) {
    // Halves go towards positive infinity, so -1.5 gives -1. The 32-bit limit applies to the
    // rounded result: 2147483647.49 still fits, while 2147483647.5 would become 2147483648.
    const struct {
        double value;
        std::optional<std::int32_t> rounded;
    } cases[] = {
        {145.5, 146},
        {145.49, 145},
        {-0.5, 0},
        {-1.5, -1},
        {-1.51, -2},
        {2147483647.49, 2147483647},
        {2147483647.5, std::nullopt},
        {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
        {-2147483648.51, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.value), c.rounded) << c.value;
}

TEST(TokenScanner, LeadingIntTakesTheLeadingDigitsOrZero) {
    // Unlike ReadInt, a text without digits gives 0 here; only a value outside 32 bits gives
    // nullopt.
    const struct {
        std::string_view text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"400", 400},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"-5", -5},
        {"+7x", 7},
        {" 12", 12},
        {"2147483648", std::nullopt},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace rach::import
