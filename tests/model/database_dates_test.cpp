// stat.dat keeps the date format it was written in: a file from other regional settings is read
// in its own format and saved in it, so moving between settings changes no byte of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/date_order.h"
#include "platform/regional_dates.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::TestDates;
using rach::testing::WriteBytes;

// Writes small player databases in one locale's date format, then loads, saves, parses or counts
// them under others, comparing players, exact bytes and errors with what is expected. PlayerOn
// builds the players, FormatDatabase gives the reference text, and LoadAndSave runs one full trip
// through a scratch directory. The first tests use dates whose order can be told from the text;
// the later ones use dates such as 3/5/2024 that read two ways, and check where the order then
// comes from: an argument, or what the directory remembers. Loading comes before saving in each
// trip, because the save has to follow the file that was read.
DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

// One player with the given days, a tournament each.
Players PlayerOn(const std::vector<DateTime>& days) {
    Players players;
    // The reference stays valid through the loop because no further player is added to the
    // container.
    Player_& ewa = players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
    for (const DateTime day : days) ewa.tours.push_back(Tour_{"Turniej", day, 120, {}});
    return players;
}

// Loads the start directory's stat.dat under a locale and saves it again.
Players LoadAndSave(const ScratchDirectory& directory, const char* locale) {
    // The State is new on every call, so nothing in memory passes from one locale to the next;
    // only the directory does.
    State state;
    state.startDirectory = directory.path();
    LoadDatabase(state, TestDates(locale));
    // The save is given the reader's dates, not the writer's, so a foreign file can keep its
    // format only through the State or the directory.
    SaveDatabase(state, TestDates(locale), rach::testing::TestNow());
    return state.players;
}

// The file is written once under the first locale of a journey, then loaded and saved in place
// under each stop. Each stop therefore reads what the previous one saved, and a change made
// anywhere along the way shows at that stop and the later ones.
TEST(DatabaseDates, AFileMovedBetweenRegionalSettingsKeepsItsDatesAndItsBytes) {
    // A day after the 12th tells day from month; days before the 10th show the leading zeros.
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25), Day(2026, 1, 9)});
    // Every row ends where it began, and its first locale is both the writer and the first reader,
    // so a trip without any change of settings is covered too.
    const std::vector<std::vector<const char*>> journeys = {
        {"pl_PL", "en_US", "pl_PL"},
        {"en_GB", "en_US", "en_GB"},
        {"en_US", "en_GB", "en_US"},
        {"pl_PL", "hu_HU", "ko_KR", "pl_PL"},
        {"hu_HU", "pl_PL", "ko_KR", "hu_HU"},
        {"ko_KR", "en_US", "hu_HU", "ko_KR"},
        {"sk_SK", "pl_PL", "hu_HU", "sk_SK"},
        {"pl_PL", "sk_SK", "pl_PL"},
        // bg_BG stores year-month-day: its short format ends in a word
        {"pl_PL", "bg_BG", "pl_PL"},
        {"bg_BG", "pl_PL", "bg_BG"}};
    for (const auto& journey : journeys) {
        // A new directory for each journey keeps a date order remembered in one from deciding how
        // the next is read.
        ScratchDirectory directory;
        const std::string written = FormatDatabase(players, TestDates(journey.front()));
        WriteBytes(DatabasePath(directory.path()), written);
        for (const char* locale : journey) {
            EXPECT_EQ(LoadAndSave(directory, locale), players) << journey.front() << " " << locale;
            // Equal players are not enough: 5.03.2024 and 2024-03-05 give the same day, so only
            // the bytes show that the text was left as it was.
            EXPECT_EQ(ReadBytes(DatabasePath(directory.path())), written)
                << journey.front() << " saved under " << locale;
        }
    }
    // The round trips would also pass if every locale were written alike, so the text itself is
    // pinned here. The line ends on both sides make the match a whole line, with nothing before or
    // after the date.
    EXPECT_NE(FormatDatabase(players, TestDates("en_GB")).find("\r\n25/11/2025\r\n"),
              std::string::npos);
    EXPECT_NE(FormatDatabase(players, TestDates("en_US")).find("\r\n11/25/2025\r\n"),
              std::string::npos);
    // Separators with blanks after them and one at the end, the year in full.
    for (auto [locale, stored] : {std::pair{"hu_HU", "\r\n2026. 01. 09.\r\n"},
                                  {"ko_KR", "\r\n2026. 1. 9.\r\n"},
                                  {"sk_SK", "\r\n9. 1. 2026\r\n"}})
        EXPECT_NE(FormatDatabase(players, TestDates(locale)).find(stored), std::string::npos)
            << locale;
}

// The year-first file is made from the Polish text by swapping each date for its dashed form. A
// save in the current format would show at once: hu_HU, for one, writes dots with blanks after
// them, not dashes.
TEST(DatabaseDates, AYearFirstFileKeepsItsSeparatorAndMarksUnderAYearFirstFormat) {
    // Year-month-day as earlier versions stored the dates under hu_HU and ko_KR, and as ja_JP
    // writes them.
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)});
    std::string iso = FormatDatabase(players, TestDates("pl_PL"));
    // The lengths are those of the Polish texts, 9 for 5.03.2024 and 10 for 25.11.2025. If a text
    // were not found, replace would throw std::out_of_range and stop the test instead of leaving a
    // half-converted file.
    iso.replace(iso.find("5.03.2024"), 9, "2024-03-05");
    iso.replace(iso.find("25.11.2025"), 10, "2025-11-25");
    for (const std::string& written : {iso, FormatDatabase(players, TestDates("ja_JP"))}) {
        for (const char* locale : {"hu_HU", "ko_KR", "ja_JP", "pl_PL"}) {
            ScratchDirectory directory;
            WriteBytes(DatabasePath(directory.path()), written);
            EXPECT_EQ(LoadAndSave(directory, locale), players) << locale;
            EXPECT_EQ(ReadBytes(DatabasePath(directory.path())), written) << locale;
        }
    }
}

TEST(DatabaseDates, ANewFileTakesTheCurrentFormatAndYearFirstStaysYearFirst) {
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)});
    ScratchDirectory directory;
    State state;
    state.startDirectory = directory.path();
    // There is no stat.dat yet, so this load brings no stored format and the save below has only
    // the current settings to go by.
    LoadDatabase(state, TestDates("en_US"));
    state.players = players;
    SaveDatabase(state, TestDates("en_US"), rach::testing::TestNow());
    EXPECT_EQ(ReadBytes(DatabasePath(directory.path())),
              FormatDatabase(players, TestDates("en_US")));

    std::string yearFirst = FormatDatabase(players, TestDates("pl_PL"));
    yearFirst.replace(yearFirst.find("5.03.2024"), 9, "2024-03-05");
    yearFirst.replace(yearFirst.find("25.11.2025"), 10, "2025-11-25");
    // The same path is written over, so anything the directory keeps from the en_US save is still
    // there when the year-first file is read.
    WriteBytes(DatabasePath(directory.path()), yearFirst);
    EXPECT_EQ(LoadAndSave(directory, "pl_PL"), players);
    EXPECT_EQ(ReadBytes(DatabasePath(directory.path())), yearFirst);
}

// Every day of this American file reads as day/month too, and gives another day so.
std::string AmericanFile() {
    const std::string american =
        FormatDatabase(PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)}), TestDates("en_US"));
    // The tests below depend on this exact text without leading zeros. It has to be EXPECT, since
    // ASSERT returns without a value and does not compile in a function that returns a string.
    EXPECT_NE(american.find("\r\n3/5/2024\r\n"), std::string::npos);
    return american;
}

// The order passed as the last argument decides, even against the locale: under en_US with
// dayMonthYear known, 3/5/2024 is 3 May. The format handed back is what a later save needs to
// write the same text again.
TEST(DatabaseDates, DatesThatReadInTwoOrdersAreReadInTheKnownOneAndNeverInTheSettingsOne) {
    const Players march = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)});
    const Players may = PlayerOn({Day(2024, 5, 3), Day(2025, 10, 11)});
    struct Case {
        const char* locale;
        DateOrder known;
        const Players& read;
        StoredDateFormat format;  // in which the saves write them back
    };
    // The first list gives the order of the fields, with 0 for the day, 1 for the month and 2 for
    // the year, so {1, 0, 2} is month, day, year.
    const DateShape monthFirst{{1, 0, 2}, '/', 1, 1};
    const DateShape dayFirst{{0, 1, 2}, '/', 1, 1};
    // Only en_US with the month first expects no stored format, since there the file already
    // agrees with the settings; the other cases must report a shape of their own.
    for (const Case& c : {Case{"pl_PL", DateOrder::monthDayYear, march, monthFirst},
                          Case{"pl_PL", DateOrder::dayMonthYear, may, dayFirst},
                          Case{"en_US", DateOrder::monthDayYear, march, std::nullopt},
                          Case{"en_US", DateOrder::dayMonthYear, may, dayFirst},
                          Case{"en_GB", DateOrder::monthDayYear, march, monthFirst},
                          Case{"ja_JP", DateOrder::dayMonthYear, may, dayFirst}}) {
        StoredDateFormat format;
        EXPECT_EQ(ParseDatabase(AmericanFile(), TestDates(c.locale), &format, c.known), c.read)
            << c.locale << " " << DateOrderToken(c.known);
        EXPECT_EQ(format, c.format) << c.locale << " " << DateOrderToken(c.known);
    }
    // A day after the 12th tells the order itself, whatever is known.
    const std::string british =
        FormatDatabase(PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)}), TestDates("en_GB"));
    // The known order passed here is the wrong one for this file. 25 cannot be a month, so the
    // second date settles the order for the first as well, which alone would read both ways.
    for (const char* locale : {"pl_PL", "en_US", "en_GB"}) {
        EXPECT_EQ(ParseDatabase(british, TestDates(locale), nullptr, DateOrder::monthDayYear),
                  PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)}))
            << locale;
        EXPECT_EQ(ParseDatabase(british, TestDates(locale)),
                  PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)}))
            << locale;
    }
}

// The refusal holds even under en_US and en_GB, whose own format fits the text, because a fitting
// format does not prove which settings wrote the file.
TEST(DatabaseDates, WithNoOrderKnownTheyAreRefusedNamingBothReadingsWithTwoDatesEach) {
    for (const char* locale : {"pl_PL", "en_US", "en_GB", "ja_JP"}) {
        try {
            ParseDatabase(AmericanFile(), TestDates(locale));
            ADD_FAILURE() << locale << ": read in one of two orders";
        } catch (const AmbiguousDateOrder& error) {
            EXPECT_EQ(error.line(), 4u);
            EXPECT_EQ(error.exampleTexts(), (std::vector<std::string>{"3/5/2024", "11/10/2025"}))
                << locale;
            ASSERT_EQ(error.readings().size(), 2u) << locale;
            // Sorting makes the check independent of the order in which the error lists its
            // readings. The expected list relies on dayMonthYear comparing less than monthDayYear.
            std::vector<DateOrder> orders;
            for (const auto& reading : error.readings()) orders.push_back(reading.order);
            std::sort(orders.begin(), orders.end());
            EXPECT_EQ(orders,
                      (std::vector<DateOrder>{DateOrder::dayMonthYear, DateOrder::monthDayYear}))
                << locale;
            // The meanings run parallel to exampleTexts: 3/5/2024 is 5 March or 3 May, and
            // 11/10/2025 is 10 November or 11 October.
            const std::vector<std::string> monthFirst = {"5 marca 2024", "10 listopada 2025"};
            const std::vector<std::string> dayFirst = {"3 maja 2024", "11 października 2025"};
            for (const auto& reading : error.readings())
                EXPECT_EQ(reading.meanings,
                          reading.order == DateOrder::monthDayYear ? monthFirst : dayFirst)
                    << locale;
            const std::string message = error.what();
            EXPECT_NE(message.find("od wiersza 4 można odczytać na dwa sposoby"), std::string::npos)
                << message;
            for (const char* meaning : {"3/5/2024 to 5 marca 2024", "3/5/2024 to 3 maja 2024"})
                EXPECT_NE(message.find(meaning), std::string::npos) << message;
        }
    }
    // Days that read alike in both orders ask nothing.
    EXPECT_EQ(ParseDatabase(FormatDatabase(PlayerOn({Day(2024, 3, 3)}), TestDates("en_US")),
                            TestDates("pl_PL")),
              PlayerOn({Day(2024, 3, 3)}));
}

// The steps share one directory and build on each other: a refused load, a load with the order
// given, loads without it, then a save.
TEST(DatabaseDates, TheFolderRemembersTheOrderChosenAndTheOrderSavedIn) {
    ScratchDirectory directory;
    WriteBytes(DatabasePath(directory.path()), AmericanFile());
    State state;
    state.startDirectory = directory.path();
    EXPECT_THROW(LoadDatabase(state, TestDates("pl_PL")), AmbiguousDateOrder);
    EXPECT_EQ(RememberedDateOrder(directory.path()), std::nullopt) << "a reading remembers nothing";
    EXPECT_THROW(CountDatabase(directory.path(), TestDates("pl_PL")), AmbiguousDateOrder);

    // The order is remembered by the load itself, before anything is saved.
    LoadDatabase(state, TestDates("pl_PL"), DateOrder::monthDayYear);
    EXPECT_EQ(state.players, PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)}));
    EXPECT_EQ(RememberedDateOrder(directory.path()), DateOrder::monthDayYear);
    // Under any settings from now on, and a tournament added is written in the file's order.
    for (const char* locale : {"pl_PL", "en_GB", "en_US"}) {
        // A new State leaves the directory as the only place the order can come from, since no
        // order is passed here.
        State again;
        again.startDirectory = directory.path();
        LoadDatabase(again, TestDates(locale));
        EXPECT_EQ(again.players, PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)})) << locale;
        EXPECT_EQ(CountDatabase(directory.path(), TestDates(locale)).tours, 2u) << locale;
    }
    // This is the State loaded with the month first, so the Polish save must write 10 March 2026
    // as 3/10/2026 and not as 10.03.2026.
    state.players.front().tours.push_back(Tour_{"Jesień", Day(2026, 3, 10), 120, {}});
    SaveDatabase(state, TestDates("pl_PL"), rach::testing::TestNow());
    EXPECT_NE(ReadBytes(DatabasePath(directory.path())).find("\r\n3/10/2026\r\n"),
              std::string::npos);

    // A new file saved under settings whose dates read both ways remembers their order; one in
    // day.month.year with dots needs no memory and gets none.
    for (auto [locale, remembered] : {std::pair{"en_US", std::optional(DateOrder::monthDayYear)},
                                      {"en_GB", std::optional(DateOrder::dayMonthYear)},
                                      {"pl_PL", std::optional<DateOrder>()}}) {
        ScratchDirectory fresh;
        State typed;
        typed.startDirectory = fresh.path();
        LoadDatabase(typed, TestDates(locale));
        typed.players = PlayerOn({Day(2024, 3, 5)});
        SaveDatabase(typed, TestDates(locale), rach::testing::TestNow());
        EXPECT_EQ(RememberedDateOrder(fresh.path()), remembered) << locale;
        State reread;
        reread.startDirectory = fresh.path();
        // ja_JP puts the year first, so these settings cannot tell day from month in the en_US or
        // en_GB file, and its single date reads both ways. The remembered order must decide there,
        // while the dotted Polish file has to read correctly without one.
        LoadDatabase(reread, TestDates("ja_JP"));
        EXPECT_EQ(reread.players, PlayerOn({Day(2024, 3, 5)})) << locale;
    }
}

}  // namespace
}  // namespace rach
