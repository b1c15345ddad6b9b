/*
 * Checks how dates are written and read for a range of locales, from the text a user sees to the
 * text a user types. Tables of FormatCase and ParseCase drive the two parameterized fixtures, and
 * nearly all tests take a RegionalDates from TestDates for the locale in question. The shape
 * derived from the short pattern (order, separator, widths, blanks) is tested on its own and then
 * through writing and reading back. Only the last test changes process state: it sets the locale
 * variables.
 */
#include "platform/regional_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/text.h"
#include "platform/locale_formats.h"
#include "support/test_dates.h"

namespace rach {
namespace {

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

struct FormatCase {
    const char* locale;
    int y, m, d;
    // Compared with ShortDate's bytes as they are, without conversion, so entries here have to be
    // plain ASCII.
    const char* shortText;
    const char* longTextUtf8;
};

class DateFormatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatting, WritesShortAndLongFormatsOfTheLocale) {
    const FormatCase& c = GetParam();
    const RegionalDates dates = rach::testing::TestDates(c.locale);
    EXPECT_EQ(dates.ShortDate(Day(c.y, c.m, c.d)), c.shortText);
    // LongDate returns Windows-1250 while the table is in UTF-8, so the result is converted before
    // comparing; otherwise "14 września 2024" would differ in its bytes.
    EXPECT_EQ(Cp1250ToUtf8(dates.LongDate(Day(c.y, c.m, c.d))), c.longTextUtf8);
    // The time of day is never shown.
    EXPECT_EQ(dates.ShortDate(Day(c.y, c.m, c.d) + 0.75), c.shortText);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DateFormatting,
    ::testing::Values(FormatCase{"pl_PL", 2024, 3, 5, "5.03.2024", "5 marca 2024"},
                      FormatCase{"pl_PL.UTF-8", 1999, 12, 31, "31.12.1999", "31 grudnia 1999"},
                      FormatCase{"pl_PL", 2026, 5, 1, "1.05.2026", "1 maja 2026"},
                      FormatCase{"pl_PL", 2024, 9, 14, "14.09.2024", "14 września 2024"},
                      FormatCase{"en_US", 2024, 3, 5, "3/5/24", "March 5, 2024"},
                      FormatCase{"de_DE", 2024, 3, 5, "05.03.24", "5. März 2024"},
                      FormatCase{"de_DE@euro", 2007, 11, 9, "09.11.07", "9. November 2007"},
                      FormatCase{"hu_HU", 2026, 5, 8, "2026. 05. 08.", "2026. május 8."},
                      // Hangul has no Windows-1250 form: the long date in digits
                      FormatCase{"ko_KR", 2026, 5, 8, "26. 5. 8.", "26. 5. 8."}));

// The long format is written without the system's formatter where it can be; it must write every
// day as the formatter does, whatever the locale, also the days its check did not sample.
TEST(DateFormatting, TheLongFormatWritesEveryDayAsTheSystemFormatterDoes) {
    for (const char* locale : {"pl_PL", "en_US", "de_DE", "cs_CZ", "hu_HU", "fr_FR", "ru_RU",
                               "ja_JP", "ar_EG", "fa_IR"}) {
        const RegionalDates dates = rach::testing::TestDates(locale);
        // The step is no whole number of weeks or months, so weekdays, months and days all vary,
        // about 3600 days for each locale. The quarter makes the time of day run through 0, 0.25,
        // 0.5 and 0.75, which must not alter the text.
        for (double day = Day(100, 1, 1); day < Day(9999, 12, 31); day += 997.25) {
            const std::string formatted = FormatDay(dates.localeName(), dates.longPattern(), day);
            // Where the formatter's text has no Windows-1250 form, as with Japanese characters,
            // the short date is what LongDate has to give instead.
            const std::string expected = Utf8ToCp1250(formatted).value_or(dates.ShortDate(day));
            ASSERT_EQ(dates.LongDate(day), expected) << locale << " " << formatted;
        }
    }
}

struct ParseCase {
    const char* locale;
    const char* text;
    int y, m, d;
    // The time as a part of the day, added to the whole-numbered date: 6:00 is 0.25, 12:00 is 0.5
    // and 18:00 is 0.75.
    double fraction;
};

class DateReading : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateReading, ReadsInTheOrderOfTheShortFormat) {
    const ParseCase& c = GetParam();
    const RegionalDates dates = rach::testing::TestDates(c.locale);
    EXPECT_DOUBLE_EQ(dates.StrToDateTime(c.text), Day(c.y, c.m, c.d) + c.fraction) << c.text;
}

// Two-digit years land within 50 years of the current year: 2026 takes 1976..2075.
INSTANTIATE_TEST_SUITE_P(Locales, DateReading,
                         ::testing::Values(ParseCase{"pl_PL", "5.03.2024", 2024, 3, 5, 0.0},
                                           ParseCase{"pl_PL", "05.03.2024", 2024, 3, 5, 0.0},
                                           ParseCase{"pl_PL", "29.02.2024", 2024, 2, 29, 0.0},
                                           ParseCase{"pl_PL", "5.03.24", 2024, 3, 5, 0.0},
                                           ParseCase{"pl_PL", "1.1.2", 2002, 1, 1, 0.0},
                                           ParseCase{"pl_PL", "5.03.2024 12:00", 2024, 3, 5, 0.5},
                                           ParseCase{"pl_PL", "5.03.2024 6:00:00", 2024, 3, 5,
                                                     0.25},
                                           ParseCase{"pl_PL", "2024-03-05", 2024, 3, 5, 0.0},
                                           ParseCase{"pl_PL", "2024/3/5", 2024, 3, 5, 0.0},
                                           ParseCase{"pl_PL", "2024.03.05", 2024, 3, 5, 0.0},
                                           ParseCase{"en_US", "3/5/24", 2024, 3, 5, 0.0},
                                           ParseCase{"en_US", "12/31/1999", 1999, 12, 31, 0.0},
                                           ParseCase{"en_US", "2024-03-05 18:00", 2024, 3, 5, 0.75},
                                           ParseCase{"de_DE", "05.03.24", 2024, 3, 5, 0.0},
                                           ParseCase{"de_DE", "5.3.1987", 1987, 3, 5, 0.0}));

// The window runs from 50 years before today's year to 49 after it. For 2026 that is 1976..2075,
// so 76 gives 1976 and 75 gives 2075; for 2080 it is 2030..2129, so 30 gives 2030 and 29 gives
// 2129. The cases sit on both edges, where an error of one year would show.
TEST(DateReading, TwoDigitYearsUseAFiftyYearWindowAroundTheGivenToday) {
    struct Case {
        int todayYear;
        const char* text;
        int year;
    };
    for (const Case& c :
         {Case{2026, "1.01.76", 1976}, Case{2026, "1.01.75", 2075}, Case{2026, "1.01.26", 2026},
          Case{2026, "1.01.00", 2000}, Case{2026, "1.01.7", 2007}, Case{2000, "1.01.50", 1950},
          Case{2000, "1.01.49", 2049}, Case{2080, "1.01.29", 2129}, Case{2080, "1.01.30", 2030}}) {
        // Today is passed in, so the expected years do not depend on the clock of the machine
        // running the test.
        const RegionalDates dates("pl_PL", *EncodeDate(c.todayYear, 6, 1));
        EXPECT_EQ(DecodeDate(dates.StrToDateTime(c.text)).year, c.year)
            << c.text << " in " << c.todayYear;
    }
}

TEST(DateReading, RefusesWhatIsNotADateWithTheConversionError) {
    const RegionalDates pl = rach::testing::TestDates("pl_PL");
    // Besides impossible days and months, these cover a wrong separator for the locale (5/03/2024,
    // although 2024/3/5 with the year first is read), an hour without minutes, a leading sign, a
    // five-digit year and trailing characters.
    for (const char* text :
         {"", "abc", "5.03", "31.02.2024", "5/03/2024", "5.13.2024", "0.01.2024", "5.03.2024x",
          "5.03.2024 25:00", "5.03.2024 12", "2024-13-01", "5..2024", "-5.03.2024", "5.03.12345"}) {
        try {
            pl.StrToDateTime(text);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const DateConversionError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + std::string(text) + "' is not a valid date and time");
        }
    }
    // The US order is month first.
    EXPECT_THROW(rach::testing::TestDates("en_US").StrToDateTime("31/12/1999"),
                 DateConversionError);
}

// The range has to stay inside the two-digit window, because en_US and de_DE write short years. A
// day in 1970 would be written with the year 70 and read back as 2070.
TEST(DateReading, WhatIsWrittenReadsBack) {
    for (const char* locale : {"pl_PL", "en_US", "de_DE"}) {
        const RegionalDates dates = rach::testing::TestDates(locale);
        for (DateTime day = Day(1980, 1, 1); day < Day(2070, 1, 1); day += 97.0)
            EXPECT_EQ(dates.StrToDateTime(dates.ShortDate(day)), day)
                << locale << " " << dates.ShortDate(day);
    }
}

// ICU's patterns and Windows' (the four-letter year, quoted literals) give one shape each.
TEST(ShortDateShape, IsTheOrderSeparatorMarksAndDigitsOfThePattern) {
    struct Case {
        const char* pattern;
        // The order lists the fields from left to right, with 0 for the day, 1 for the month and 2
        // for the year, so M/d/yy is 1, 0, 2. The three numbers after the separator are the
        // pattern's letter counts for day, month and year, whatever the order. The two flags,
        // false when left out, stand for a blank after the separator and a separator at the end.
        DateShape shape;
        const char* name;
    };
    // Some patterns are reduced on purpose: a weekday is dropped, the first separator wins in
    // "dd/MM y", a quoted literal before the last dot keeps that dot from counting as an end
    // separator, and a blank that is itself the separator does not set the blank flag.
    const Case cases[] = {
        {"d.MM.y", {{0, 1, 2}, '.', 1, 2, 1}, "d.M.y"},
        {"M/d/yy", {{1, 0, 2}, '/', 1, 1, 2}, "M/d/y"},
        {"y-MM-dd", {{2, 1, 0}, '-', 2, 2, 1}, "y-M-d"},
        {"y. MM. dd.", {{2, 1, 0}, '.', 2, 2, 1, true, true}, "y. M. d."},
        {"yyyy. MM. dd.", {{2, 1, 0}, '.', 2, 2, 4, true, true}, "y. M. d."},
        {"yy. M. d.", {{2, 1, 0}, '.', 1, 1, 2, true, true}, "y. M. d."},
        {"d. M. y", {{0, 1, 2}, '.', 1, 1, 1, true, false}, "d. M. y"},
        {"d.M.yy.", {{0, 1, 2}, '.', 1, 1, 2, false, true}, "d.M.y."},
        {"dd'.'MM'.'yyyy", {{0, 1, 2}, '.', 2, 2, 4}, "d.M.y"},
        {"d.MM.yy 'г'.", {{0, 1, 2}, '.', 1, 2, 2}, "d.M.y"},
        {"dd/MM y", {{0, 1, 2}, '/', 2, 2, 1}, "d/M/y"},
        {"d MM y", {{0, 1, 2}, ' ', 1, 2, 1}, "d M y"},
        {"EEEE, d.MM.y", {{0, 1, 2}, '.', 1, 2, 1}, "d.M.y"},
        {"MMMM y", {{0, 1, 2}, '.', 1, 2, 4}, "d.M.y"},  // no day: day.month.year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortDateShapeOf(c.pattern), c.shape) << c.pattern;
        // The name keeps order, separator and blanks but not the widths, so d.MM.y and dd.MM.yyyy
        // share one name.
        EXPECT_EQ(ShapeName(ShortDateShapeOf(c.pattern)), c.name) << c.pattern;
    }
    // A width of two pads the day and month, 8 becoming 08, and cuts the year to 26. A year width
    // of one writes all four digits.
    EXPECT_EQ(ShapedDate({2026, 5, 8}, ShortDateShapeOf("y. MM. dd.")), "2026. 05. 08.");
    EXPECT_EQ(ShapedDate({2026, 5, 8}, ShortDateShapeOf("yy. M. d.")), "26. 5. 8.");
    EXPECT_EQ(ShapedDate({2026, 5, 8}, ShortDateShapeOf("M/d/yy")), "5/8/26");
}

// Short formats with blanks after their separator or one at the end, from ICU or from Windows
// ("yyyy. MM. dd."), are written and read as the others (stat.dat's forms of them are
// StoredDates').
TEST(SpacedShortFormats, AreWrittenAndReadBack) {
    const struct {
        const char* locale;
        FieldOrder order;
        bool blankAfterSeparator;
        bool separatorAtEnd;
    } cases[] = {{"hu_HU", {2, 1, 0}, true, true},
                 {"ko_KR", {2, 1, 0}, true, true},
                 {"sk_SK", {0, 1, 2}, true, false},
                 {"hr_HR", {0, 1, 2}, true, true},
                 {"bg_BG", {0, 1, 2}, false, false}};
    const DateTime day = Day(2026, 5, 8);
    for (const auto& c : cases) {
        const RegionalDates dates = rach::testing::TestDates(c.locale);
        const DateShape& shape = dates.shortShape();
        EXPECT_EQ(shape.order, c.order) << c.locale << " " << dates.shortPattern();
        EXPECT_EQ(shape.separator, '.') << c.locale;
        EXPECT_EQ(shape.blankAfterSeparator, c.blankAfterSeparator) << c.locale;
        EXPECT_EQ(shape.separatorAtEnd, c.separatorAtEnd) << c.locale;
        // bg_BG is the contrast case, a dot with neither blank nor end separator, so it is not
        // read back here.
        if (c.blankAfterSeparator) {
            EXPECT_EQ(dates.StrToDateTime(dates.ShortDate(day)), day) << dates.ShortDate(day);
        }
    }
    // Two-digit years keep the window around today (2026: 1976..2075).
    const RegionalDates korean = rach::testing::TestDates("ko_KR");
    EXPECT_EQ(korean.StrToDateTime("75. 1. 2."), Day(2075, 1, 2));
    EXPECT_EQ(korean.StrToDateTime("76. 1. 2."), Day(1976, 1, 2));
    EXPECT_EQ(korean.StrToDateTime("2026. 5. 8. 12:00"), day + 0.5);
    // Blanks are part of the format when reading: the first text lacks the one before the day. The
    // others have a doubled blank and a doubled end, a day February does not have, and a stray
    // character.
    for (const char* text : {"26. 5.8.", "26.  5. 8..", "26. 2. 30.", "26. 5. 8.x"})
        EXPECT_THROW(korean.StrToDateTime(text), DateConversionError) << text;
}

// The first variable that is not empty decides, and an empty one counts as unset. C, POSIX and
// C.UTF-8 give pl_PL at once, without trying the next variable: LC_ALL=C with LC_TIME=en_US is
// still Polish.
TEST(RegionalDatesEnvironment, FollowsLcAllThenLcTimeThenLang) {
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    };
    for (const Case& c :
         {Case{"de_DE.UTF-8", "en_US", "en_US", "de_DE.UTF-8"},
          Case{"", "en_US.UTF-8", "de_DE", "en_US.UTF-8"}, Case{"", "", "de_DE", "de_DE"},
          Case{"", "", "", "pl_PL"}, Case{"C", "en_US", "", "pl_PL"},
          Case{"POSIX", "", "", "pl_PL"}, Case{"C.UTF-8", "", "", "pl_PL"}}) {
        // The last argument replaces a value already set, so the settings of whoever runs the
        // tests cannot leak into a case.
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LC_TIME", c.lcTime, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(RegionalDates::LocaleFromEnvironment(), c.expected);
    }
    setenv("LC_ALL", "", 1);
    // The name C passed in directly must give the Polish format too, now that all three variables
    // are empty.
    EXPECT_EQ(rach::testing::TestDates("C").ShortDate(Day(2024, 3, 5)), "5.03.2024");
}

}  // namespace
}  // namespace rach
