// stat.dat keeps the date format it was written in: a file from other regional settings is read
// in its own format and saved in it, so moving between settings changes no byte of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/database.h"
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

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

// One player with the given days, a tournament each.
Players PlayerOn(const std::vector<DateTime>& days) {
    Players players;
    Player_& ewa = players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
    for (const DateTime day : days) ewa.tours.push_back(Tour_{"Turniej", day, 120, {}});
    return players;
}

// Loads the start directory's stat.dat under a locale and saves it again.
Players LoadAndSave(const ScratchDirectory& directory, const char* locale) {
    State state;
    state.startDirectory = directory.text();
    LoadDatabase(state, TestDates(locale));
    SaveDatabase(state, TestDates(locale), rach::testing::TestNow());
    return state.players;
}

TEST(DatabaseDates, AFileMovedBetweenRegionalSettingsKeepsItsDatesAndItsBytes) {
    // A day after the 12th tells day from month; days before the 10th show the leading zeros.
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25), Day(2026, 1, 9)});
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
        ScratchDirectory directory;
        const std::string written = FormatDatabase(players, TestDates(journey.front()));
        WriteBytes(DatabasePath(directory.text()), written);
        for (const char* locale : journey) {
            EXPECT_EQ(LoadAndSave(directory, locale), players) << journey.front() << " " << locale;
            EXPECT_EQ(ReadBytes(DatabasePath(directory.text())), written)
                << journey.front() << " saved under " << locale;
        }
    }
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

TEST(DatabaseDates, AYearFirstFileKeepsItsSeparatorAndMarksUnderAYearFirstFormat) {
    // Year-month-day as earlier versions stored the dates under hu_HU and ko_KR, and as ja_JP
    // writes them.
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)});
    std::string iso = FormatDatabase(players, TestDates("pl_PL"));
    iso.replace(iso.find("5.03.2024"), 9, "2024-03-05");
    iso.replace(iso.find("25.11.2025"), 10, "2025-11-25");
    for (const std::string& written : {iso, FormatDatabase(players, TestDates("ja_JP"))}) {
        for (const char* locale : {"hu_HU", "ko_KR", "ja_JP", "pl_PL"}) {
            ScratchDirectory directory;
            WriteBytes(DatabasePath(directory.text()), written);
            EXPECT_EQ(LoadAndSave(directory, locale), players) << locale;
            EXPECT_EQ(ReadBytes(DatabasePath(directory.text())), written) << locale;
        }
    }
}

TEST(DatabaseDates, ANewFileTakesTheCurrentFormatAndYearFirstStaysYearFirst) {
    const Players players = PlayerOn({Day(2024, 3, 5), Day(2025, 11, 25)});
    ScratchDirectory directory;
    State state;
    state.startDirectory = directory.text();
    LoadDatabase(state, TestDates("en_US"));
    state.players = players;
    SaveDatabase(state, TestDates("en_US"), rach::testing::TestNow());
    EXPECT_EQ(ReadBytes(DatabasePath(directory.text())),
              FormatDatabase(players, TestDates("en_US")));

    std::string yearFirst = FormatDatabase(players, TestDates("pl_PL"));
    yearFirst.replace(yearFirst.find("5.03.2024"), 9, "2024-03-05");
    yearFirst.replace(yearFirst.find("25.11.2025"), 10, "2025-11-25");
    WriteBytes(DatabasePath(directory.text()), yearFirst);
    EXPECT_EQ(LoadAndSave(directory, "pl_PL"), players);
    EXPECT_EQ(ReadBytes(DatabasePath(directory.text())), yearFirst);
}

TEST(DatabaseDates, DatesThatReadInTwoOrdersTakeTheCurrentOneOrAreRefusedNamingBoth) {
    // Every day of this American file reads as day/month too.
    const std::string american =
        FormatDatabase(PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)}), TestDates("en_US"));
    ASSERT_NE(american.find("\r\n3/5/2024\r\n"), std::string::npos);
    StoredDateFormat format;
    EXPECT_EQ(ParseDatabase(american, TestDates("pl_PL"), &format),
              PlayerOn({Day(2024, 5, 3), Day(2025, 10, 11)}));
    EXPECT_EQ(format, (DateShape{{0, 1, 2}, '/', 1, 1}));
    EXPECT_EQ(ParseDatabase(american, TestDates("en_GB"), &format),
              PlayerOn({Day(2024, 5, 3), Day(2025, 10, 11)}));
    EXPECT_EQ(format, std::nullopt) << "the British short format reads every line";
    EXPECT_EQ(ParseDatabase(american, TestDates("en_US"), &format),
              PlayerOn({Day(2024, 3, 5), Day(2025, 11, 10)}));
    EXPECT_EQ(format, std::nullopt);
    // Year, month, day is neither order.
    try {
        ParseDatabase(american, TestDates("ja_JP"));
        FAIL() << "read in one of two orders";
    } catch (const DatabaseError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.line(), 4u);
        EXPECT_NE(message.find("od wiersza 4 można odczytać w formatach M/d/y i d/M/y"),
                  std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace rach
