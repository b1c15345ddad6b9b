// A text is written as one line whatever its length: each line feed in it becomes a blank, at
// every place of short and long texts (the writer copies them eight bytes at a time). A loaded
// file keeps one shared text per distinct name.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "base/text.h"
#include "model/database.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

TEST(FormatDatabase, EveryLineFeedOfATextOfAnyLengthIsABlank) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
            text[at] = '\n';
            Players players(1);
            players.front().name = "P";
            Tour_& tour = players.front().tours.emplace_back();
            tour.name = "T";
            tour.games.push_back(Game_{.opponent = text, .round = 1});
            std::string expected = text;
            expected[at] = ' ';
            const std::string bytes = FormatDatabase(players, dates);
            // After the tournament's rating (0) and its blank, before the round.
            EXPECT_NE(bytes.find("0 " + expected + "\r\n1 "), std::string::npos)
                << length << " " << at;
            const Players back = ParseDatabase(bytes, dates);
            ASSERT_EQ(back.size(), 1u);
            // Read back trimmed, as every field is.
            EXPECT_EQ(back.front().tours.front().games.front().opponent, Trim(expected))
                << length << " " << at;
        }
    }
}

TEST(SharedText, GamesOfALoadedFileShareEachOpponentsText) {
    const std::string file =
        "Jan\r\njan\r\n2 2 A\r\n5.03.2024\r\n0 Anna Nowak-Kowalska\r\n1 100 2 1 "
        "Piotr Zieliński z Gdańska\r\n2 100 2 1 2 B\r\n6.03.2024\r\n0 "
        "Anna Nowak-Kowalska\r\n1 100 2 1 Piotr Zieliński z Gdańska\r\n2 100 2 1 ";
    Players players = ParseDatabase(file, rach::testing::TestDates("pl_PL"));
    ASSERT_EQ(players.size(), 1u);
    const Tours& tours = players.front().tours;
    ASSERT_EQ(tours.size(), 2u);
    const Game_& first = tours.front().games.front();
    const Game_& again = tours.back().games.front();
    EXPECT_EQ(first.opponent, "Anna Nowak-Kowalska");
    EXPECT_TRUE(again.opponent.SharesWith(first.opponent));
    EXPECT_FALSE(first.opponent.SharesWith(tours.front().games.back().opponent));
    // A change to one game changes no other.
    players.front().tours.back().games.front().opponent = "Ktoś inny";
    EXPECT_EQ(first.opponent, "Anna Nowak-Kowalska");
}

// Many players' tournaments bear the same names: one text each, apart from opponents' texts.
TEST(SharedText, TournamentsOfALoadedFileShareEachName) {
    const std::string file =
        "Jan\r\njan\r\n2 1 Puchar\r\n5.03.2024\r\n0 Puchar\r\n1 100 2 1 1 Liga\r\n"
        "6.03.2024\r\n0 Ewa\r\n1 100 2 1 Ola\r\nola\r\n1 1 Puchar\r\n7.03.2024\r\n0 Ewa\r\n"
        "1 100 2 1 ";
    const Players players = ParseDatabase(file, rach::testing::TestDates("pl_PL"));
    ASSERT_EQ(players.size(), 2u);
    const Tour_& first = players.front().tours.front();
    const Tour_& other = players.back().tours.front();
    EXPECT_EQ(first.name, "Puchar");
    EXPECT_TRUE(other.name.SharesWith(first.name));
    EXPECT_FALSE(first.name.SharesWith(players.front().tours.back().name));
    EXPECT_EQ(first.games.front().opponent, "Puchar");
}

// Enough names for the table of one load to grow several times.
TEST(SharedText, EachOfThousandsOfNamesKeepsItsOwnText) {
    Players players(1);
    players.front().name = "Jan";
    players.front().directory = "jan";
    Tour_& tour = players.front().tours.emplace_back();
    tour.name = "Open";
    tour.date = EncodeDate(2024, 3, 5).value();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i)
            tour.games.push_back(Game_{.opponent = "Gracz numer " + std::to_string(i), .round = i});
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Players loaded = ParseDatabase(FormatDatabase(players, dates), dates);
    ASSERT_EQ(loaded, players);
    const Games& games = loaded.front().tours.front().games;
    auto second = std::next(games.begin(), 3000);
    for (auto first = games.begin(); second != games.end(); ++first, ++second)
        ASSERT_TRUE(first->opponent.SharesWith(second->opponent)) << first->opponent;
}

}  // namespace
}  // namespace rach
