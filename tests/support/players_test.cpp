// The generated players are what the fault tests and the benchmarks take them for: the same for
// the same shape, read back from stat.dat exactly, with distinct names.

#include "support/players.h"

#include <gtest/gtest.h>

#include <set>

#include "model/database.h"
#include "support/test_dates.h"

namespace rach::testing {
namespace {

TEST(GeneratedPlayers, HaveTheShapeAndReadBackExactly) {
    const PlayersShape shape{
        .players = 3, .toursPerPlayer = 4, .gamesPerTour = 5, .opponentPool = 7, .seed = 9};
    const Players players = MakePlayers(shape);
    ASSERT_EQ(players.size(), 3u);
    std::set<std::string> opponents;
    for (const Player_& player : players) {
        ASSERT_EQ(player.tours.size(), 4u);
        for (const Tour_& tour : player.tours) {
            ASSERT_EQ(tour.games.size(), 5u);
            for (const Game_& game : tour.games) opponents.insert(std::string(game.opponent));
        }
    }
    EXPECT_LE(opponents.size(), 7u);

    EXPECT_EQ(MakePlayers(shape), players);
    PlayersShape reseeded = shape;
    reseeded.seed = 10;
    EXPECT_NE(MakePlayers(reseeded), players);

    const RegionalDates dates = TestDates("pl_PL");
    EXPECT_EQ(ParseDatabase(FormatDatabase(players, dates), dates), players);
}

TEST(GeneratedPlayers, NamesAreDistinctAcrossGenerations) {
    std::set<std::string> names;
    constexpr std::uint32_t kCount = 30000;  // past one round of first × last names
    for (std::uint32_t i = 0; i < kCount; ++i) names.insert(SyntheticName(i));
    EXPECT_EQ(names.size(), kCount);
}

}  // namespace
}  // namespace rach::testing
