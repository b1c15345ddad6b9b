/*
 * Checks which typed texts are read as a day, and which are refused, under four locales. Each test
 * passes ExpectRead a locale and a table of rows, one text with the day it should give. ExpectRead
 * builds that locale's date settings and month names once, then converts each text to CP1250 and
 * hands it to ReadTypedDate. The result is compared in two steps: first whether there is a day at
 * all, then which day it is and whether it is free of a time.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "base/text.h"
#include "editing/typed_date.h"
#include "support/test_dates.h"

namespace rach {
namespace {

struct TypedCase {
    const char* typed;  // UTF-8
    // Left empty, the text must be refused rather than read as some nearby day.
    std::optional<CivilDate> expected;
};

void ExpectRead(std::string_view locale, const std::vector<TypedCase>& cases) {
    const RegionalDates dates = testing::TestDates(locale);
    const MonthNames months = MonthNames::Of(dates.localeName());
    for (const TypedCase& c : cases) {
        const std::optional<DateTime> read =
            ReadTypedDate(Utf8ToCp1250(c.typed).value(), dates, months);
        // A mismatch here leaves ExpectRead and skips the rest of its rows, which also keeps the
        // dereference of c.expected below valid. The calling test still goes on to its next
        // locale.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << locale << ": " << c.typed;
        if (read) {
            EXPECT_EQ(DecodeDate(*read), *c.expected) << locale << ": " << c.typed;
            // Catches a time kept as a fraction of the day: "18.05.2024 12:30" would otherwise
            // carry about 0.52.
            EXPECT_EQ(*read, std::floor(*read)) << "a whole day: " << c.typed;
        }
    }
}

TEST(ReadTypedDate, ReadsTheShortFormatYearFirstAndMonthNamesInPolish) {
    // Four leading digits mean year first, even with dots. A shortened month must fit one month
    // only, so "stycz." passes. "18 5" lacks a year, and 99999999999 does not fit in 32 bits.
    ExpectRead("pl_PL", {
                            {"18.05.2024", CivilDate{2024, 5, 18}},
                            {" 18.5.24 ", CivilDate{2024, 5, 18}},
                            {"1.05.26", CivilDate{2026, 5, 1}},
                            {"1.05.80", CivilDate{1980, 5, 1}},
                            {"18.05.2024 12:30", CivilDate{2024, 5, 18}},
                            {"18 5 2024", CivilDate{2024, 5, 18}},
                            {"1 maja 2026", CivilDate{2026, 5, 1}},
                            {"18 Maj 2024", CivilDate{2024, 5, 18}},
                            {"3 paź 2023", CivilDate{2023, 10, 3}},
                            {"3 PAŹDZIERNIKA 2023", CivilDate{2023, 10, 3}},
                            {"7 stycz. 25", CivilDate{2025, 1, 7}},
                            {"2024-05-18", CivilDate{2024, 5, 18}},
                            {"2024.5.18", CivilDate{2024, 5, 18}},
                            {"18 xyz 2024", std::nullopt},
                            {"18 ma 2024", std::nullopt},  // too short: maj or marzec
                            {"18 maja maja", std::nullopt},
                            {"31.02.2024", std::nullopt},
                            {"31 lutego 2024", std::nullopt},
                            {"18 5", std::nullopt},
                            {"18 5 2024 1", std::nullopt},
                            {"99999999999 5 2024", std::nullopt},
                            {"", std::nullopt},
                        });
}

TEST(ReadTypedDate, FollowsTheOrderOfTheShortFormatElsewhere) {
    // The separator picks the order: with slashes 18/5/2024 would need a month 18 and is refused,
    // while the same numbers with dots are read day first.
    ExpectRead("en_US", {
                            {"5/18/2024", CivilDate{2024, 5, 18}},
                            {"May 18 2024", CivilDate{2024, 5, 18}},
                            {"Sep 3, 23", CivilDate{2023, 9, 3}},
                            {"2024-05-18", CivilDate{2024, 5, 18}},
                            // stat.dat's Polish form stays readable under other settings
                            {"18.05.2024", CivilDate{2024, 5, 18}},
                            {"18 May 2024", CivilDate{2024, 5, 18}},
                            {"18/5/2024", std::nullopt},
                        });
}

TEST(ReadTypedDate, ReadsShortFormatsWithSpacedAndTrailingSeparators) {
    ExpectRead("hu_HU", {
                            {"2026. 05. 18.", CivilDate{2026, 5, 18}},
                            {"2026.05.18", CivilDate{2026, 5, 18}},
                            {"26. 5. 18.", CivilDate{2026, 5, 18}},
                            {"2026 5 18", CivilDate{2026, 5, 18}},
                            {"2026. május 18.", CivilDate{2026, 5, 18}},
                            // The separator of the short format, so its order only.
                            {"18.05.2026", std::nullopt},
                            {"2026. 02. 30.", std::nullopt},
                            {"18 5 2026", std::nullopt},
                        });
    // Two-digit years turn over between 75 and 76 here, giving 2075 and 1976. "26.2.29" must fail
    // because 2026 has no 29 February; it must not fall back to day first, which would give 26
    // February 2029.
    ExpectRead("ko_KR", {
                            {"26. 5. 18.", CivilDate{2026, 5, 18}},
                            {"2026. 5. 18.", CivilDate{2026, 5, 18}},
                            {"75 1 2", CivilDate{2075, 1, 2}},
                            {"76. 1. 2.", CivilDate{1976, 1, 2}},
                            {"2026-05-18", CivilDate{2026, 5, 18}},
                            {"26. 2. 29.", std::nullopt},
                            {"26.2.29", std::nullopt},
                        });
}

}  // namespace
}  // namespace rach
