// stat.dat's dates under any regional settings: the short format with the year in full, or
// year-month-day where that would not read back; day.month.year with dots read everywhere.

#include "model/stored_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

TEST(StoredDates, TakeTheShortFormatWithTheYearInFullAndReadBackInEveryLocale) {
    const struct {
        const char* locale;
        const char* stored;  // of 8 May 2026
    } cases[] = {{"pl_PL", "8.05.2026"},
                 {"en_US", "5/8/2026"},
                 {"hu_HU", "2026. 05. 08."},
                 {"ko_KR", "2026. 5. 8."},
                 {"sk_SK", "8. 5. 2026"},
                 {"hr_HR", "08. 05. 2026."},
                 // a word after the date: year-month-day
                 {"bg_BG", "2026-05-08"},
                 // non-Latin digits and names: Latin digits all the same
                 {"ar_EG", "8/5/2026"},
                 {"th_TH", "8/5/2026"},
                 {"fa_IR", "2026/5/8"},
                 {"he_IL", "8.5.2026"}};
    for (const auto& c : cases) {
        const RegionalDates regional = rach::testing::TestDates(c.locale);
        const StoredDates dates(regional);
        const DateTime day = Day(2026, 5, 8);
        EXPECT_EQ(dates.StoredDate(day), c.stored) << c.locale;
        DateTime back = 0.0;
        EXPECT_TRUE(dates.TryStoredDate(dates.StoredDate(day), back) && back == day) << c.locale;
        EXPECT_EQ(dates.StoredDate(day, std::nullopt), c.stored) << c.locale;
    }
}

TEST(StoredDates, FallBackToDayMonthYearWithFullStopsThenYearFirst) {
    const DateTime day = Day(2024, 3, 5);
    const RegionalDates regional = testing::TestDates("en_US");
    const StoredDates american(regional);
    DateTime value = 0.0;
    for (const char* text : {"3/5/2024", "5.03.2024", "05.03.2024", "2024-03-05", "2024/03/05"})
        EXPECT_TRUE(american.TryStoredDate(text, value) && value == day) << text;
    EXPECT_FALSE(regional.TryStrToDateTime("5.03.2024", value)) << "only stat.dat falls back";
    const RegionalDates polishRegional = testing::TestDates("pl_PL");
    const StoredDates polish(polishRegional);
    EXPECT_FALSE(polish.TryStoredDate("3/5/2024", value));
    EXPECT_FALSE(polish.TryStoredDate("32.13.2024", value));
    // A file's own format, the year in full whatever the shape says.
    EXPECT_EQ(polish.StoredDate(day, DateShape{{1, 0, 2}, '/', 1, 1, 2}), "3/5/2024");
}

// The save's workers write the days in the plain shape themselves: it must write every day as
// the stored format does, or not be given.
TEST(StoredDates, APlainShapeWritesEveryDayAsTheStoredFormatDoes) {
    const StoredDateFormat formats[] = {std::nullopt, DateShape{{1, 0, 2}, '/', 1, 1, 2},
                                        DateShape{{2, 1, 0}, '.', 2, 2, 4, true, true}};
    int plain = 0;
    for (const char* locale : {"pl_PL", "en_US", "hu_HU", "ko_KR", "sk_SK", "hr_HR", "bg_BG",
                               "ar_EG", "th_TH", "fa_IR", "he_IL", "de_DE", "ja_JP", "my_MM",
                               "am_ET", "lv_LV", "en_GB", "fr_CA", "sr_RS", "zh_TW"}) {
        const RegionalDates regional = rach::testing::TestDates(locale);
        const StoredDates dates(regional);
        for (const StoredDateFormat& format : formats) {
            const std::optional<DateShape> shape = dates.PlainShape(format);
            if (!shape) {
                EXPECT_FALSE(format) << locale << ": a file's own format is always plain";
                continue;
            }
            ++plain;
            // Every day of two years, each a day of one and two digits in either field, and
            // days far in the past and the future.
            std::vector<DateTime> days;
            for (int day = 0; day < 2 * 366; ++day) days.push_back(Day(2023, 1, 1) + day);
            for (const int year : {1, 999, 1600, 9999}) days.push_back(Day(year, 10, 7));
            days.push_back(Day(2024, 3, 5) + 0.75);  // a time of day is not written
            for (const DateTime day : days)
                ASSERT_EQ(ShapedDate(DecodeDate(day), *shape), dates.StoredDate(day, format))
                    << locale << " day " << day;
        }
    }
    EXPECT_GT(plain, 40) << "nearly every format is plain";
}

}  // namespace
}  // namespace rach
