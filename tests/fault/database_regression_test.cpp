// Records that a save once changed or broke: years that a two-digit short format would move to
// another century, short formats that cannot be read back at all, and texts holding a line feed
// (pasted into a box), which split their record.

#include <gtest/gtest.h>

#include <string>

#include "model/database.h"
#include "model/stored_dates.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

// Dates that read in another order too come back in the order they were written in, as the
// folder remembers it.
Players ReadBack(const std::string& written, const RegionalDates& dates) {
    return ParseDatabase(written, dates, nullptr,
                         DateOrderOf(StoredDates(dates).StoredShape().order));
}

Players OneTournamentOn(DateTime date) {
    Players players(1);
    players.front().name = "Ewa Iks";
    players.front().directory = "ewa";
    Tour_& tour = players.front().tours.emplace_back();
    tour.name = "Turniej";
    tour.date = date;
    return players;
}

TEST(SavedDates, ComeBackTheSameDayUnderEveryLocaleWhateverTheYear) {
    for (const char* locale : {"pl_PL", "en_US", "de_DE"}) {
        const RegionalDates dates = rach::testing::TestDates(locale);
        for (const DateTime day :
             {Day(1960, 5, 1), Day(1899, 12, 30), Day(2100, 1, 1), Day(50, 6, 7), Day(999, 12, 31),
              Day(1, 1, 1), Day(9999, 12, 31)}) {
            const Players players = OneTournamentOn(day);
            const std::string written = FormatDatabase(players, dates);
            EXPECT_EQ(ReadBack(written, dates), players) << locale << ": " << written;
        }
    }
}

TEST(SavedDates, KeepTheirShortFormWhereItReadsBackAndTwoDigitYearsStillRead) {
    EXPECT_NE(FormatDatabase(OneTournamentOn(Day(2024, 3, 5)), rach::testing::TestDates("pl_PL"))
                  .find("\r\n5.03.2024\r\n"),
              std::string::npos);
    EXPECT_NE(FormatDatabase(OneTournamentOn(Day(2024, 3, 5)), rach::testing::TestDates("en_US"))
                  .find("\r\n3/5/2024\r\n"),
              std::string::npos);
    // Files written with two-digit years read as before.
    const Players read = ReadBack("Ewa Iks\r\newa\r\n1 0 Turniej\r\n3/5/24\r\n0 ",
                                  rach::testing::TestDates("en_US"));
    EXPECT_EQ(read, OneTournamentOn(Day(2024, 3, 5)));
}

// Short formats with blanks after their separators or one at the end read back; those with a
// trailing word do not, and stat.dat then keeps year-month-day, which reads under every locale.
TEST(SavedDates, ComeBackUnderLocalesWhoseShortFormatDoesNotReadBack) {
    for (const char* locale : {"sk_SK", "hu_HU", "hr_HR", "ko_KR", "bg_BG", "ar_EG", "fa_IR"}) {
        const RegionalDates dates = rach::testing::TestDates(locale);
        for (const DateTime day :
             {Day(2024, 3, 5), Day(1960, 12, 31), Day(1, 1, 1), Day(9999, 12, 31)}) {
            const Players players = OneTournamentOn(day);
            const std::string written = FormatDatabase(players, dates);
            EXPECT_EQ(ReadBack(written, dates), players) << locale << ": " << written;
        }
    }
    EXPECT_NE(FormatDatabase(OneTournamentOn(Day(2024, 3, 5)), rach::testing::TestDates("bg_BG"))
                  .find("\r\n2024-03-05\r\n"),
              std::string::npos);
}

TEST(SavedTexts, WithALineFeedInsideKeepTheirRecordAndEveryRecordAfterIt) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Players players = OneTournamentOn(Day(2024, 3, 5));
    players.front().name = "Jan\nKowalski";
    Tour_& tour = players.front().tours.front();
    tour.name = "Turniej\nA";
    Game_& game = tour.games.emplace_back();
    game.opponent = "Ola\n\nYgrek\n";
    game.round = 1;
    game.score = 350;
    game.opponentScore = 290;
    Player_& second = players.emplace_back(OneTournamentOn(Day(2024, 4, 1)).front());
    second.directory = "katalog\ndrugi";

    Players expected = players;
    expected.front().name = "Jan Kowalski";
    expected.front().tours.front().name = "Turniej A";
    expected.front().tours.front().games.front().opponent = "Ola  Ygrek";
    expected.back().directory = "katalog drugi";
    EXPECT_EQ(ParseDatabase(FormatDatabase(players, dates), dates), expected);
}

}  // namespace
}  // namespace rach
