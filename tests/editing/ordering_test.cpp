/*
 * Checks the helpers that keep a player's tournaments and games in order, format their list lines,
 * and find or add a player. Both insertion tests move a one-element list into a prepared chain,
 * then compare the returned position and the new order, read back as a string of one-letter names.
 * The chains are deliberately not sorted, since insertion must leave the existing order alone.
 * Line formats are compared character by character, blanks included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date_time.h"
#include "editing/game_list.h"
#include "editing/player_choice.h"
#include "editing/tour_list.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

// Days of March 2024, so the argument must be from 1 to 31; the result is dereferenced without a
// check.
DateTime Day(int day) { return *EncodeDate(2024, 3, day); }

// Keeps the given order, even when the days are not ascending.
Tours ToursOn(std::vector<std::pair<const char*, int>> namesAndDays) {
    Tours tours;
    for (auto [name, day] : namesAndDays) tours.push_back(Tour_{name, Day(day), 0, {}});
    return tours;
}

// Joins the names without a separator, which stays readable because the chains use one-letter
// names.
std::string Names(const Tours& tours) {
    std::string names;
    for (const Tour_& tour : tours) names += tour.name;
    return names;
}

TEST(InsertTourByDate, PlacesAfterEveryTournamentOfTheSameOrAnEarlierDate) {
    struct Case {
        int day;
        std::size_t position;
        const char* order;
    };
    // The chain is out of date order at its end ("D" on the 1st after "C" on the 20th): the
    // rule walks past every tournament not later than the new one and never sorts.
    for (const Case& c : {Case{1, 0, "XABCD"}, Case{5, 2, "ABXCD"}, Case{10, 2, "ABXCD"},
                          Case{11, 2, "ABXCD"}, Case{20, 4, "ABCDX"}, Case{25, 4, "ABCDX"}}) {
        // For the 10th the walk passes A and B, both on the 5th, and stops at C on the 20th:
        // position 2. For the 20th it passes C as equal and D as earlier, and ends at 4. For the
        // 1st it stops at A at once, although D at the end has that very date.
        Tours tours = ToursOn({{"A", 5}, {"B", 5}, {"C", 20}, {"D", 1}});
        Tours single = ToursOn({{"X", c.day}});
        // The address is taken before the call. Finding it again at the new position shows that
        // the record itself was moved and not copied, so a pointer to it stays good.
        const Tour_* inserted = &single.front();
        EXPECT_EQ(InsertTourByDate(tours, single), c.position) << c.day;
        EXPECT_EQ(Names(tours), c.order) << c.day;
        EXPECT_TRUE(single.empty());
        EXPECT_EQ(&*TourAt(tours, static_cast<int>(c.position)), inserted) << "record kept";
    }
    // With nothing to walk past, the new tournament becomes the first at position 0.
    Tours empty;
    Tours single = ToursOn({{"X", 3}});
    EXPECT_EQ(InsertTourByDate(empty, single), 0u);
    EXPECT_EQ(Names(empty), "X");
}

// Two tournaments have the positions 0 and 1. Anything outside gives end(), so a caller must
// compare with it before using the result.
TEST(TourAt, OutsideTheChainIsEnd) {
    Tours tours = ToursOn({{"A", 1}, {"B", 2}});
    EXPECT_EQ(TourAt(tours, -1), tours.end());
    EXPECT_EQ(TourAt(tours, 2), tours.end());
    EXPECT_EQ(TourAt(tours, 1)->name, "B");
}

TEST(TourListLine, PadsTheNameTo25AndKeepsALongerOneWhole) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    // The 11 letters are filled up to 25, and one more blank parts the name from the date.
    EXPECT_EQ(TourListLine(Tour_{"Mistrzostwa", Day(5), 0, {}}, dates),
              "Mistrzostwa               5 marca 2024");
    // A name longer than the column pushes the date to the right instead of being cut, and the
    // single blank remains.
    const std::string longName(120, 'x');
    EXPECT_EQ(TourListLine(Tour_{longName, Day(5), 0, {}}, dates), longName + " 5 marca 2024");
    EXPECT_EQ(TourListLine(Tour_{"", Day(5), 0, {}}, dates),
              std::string(25, ' ') + " 5 marca 2024");
}

// Names the opponents a, b, c and so on in the order given, so a game can still be recognised
// after an insertion; 26 rounds are the most that get a letter.
Games GamesOfRounds(std::vector<int> rounds) {
    Games games;
    int n = 0;
    for (int round : rounds)
        games.push_back(Game_{.opponent = std::string(1, char('a' + n++)),
                              .round = round,
                              .opponentRank = 100,
                              .score = 0,
                              .opponentScore = 0});
    return games;
}

std::string Opponents(const Games& games) {
    std::string names;
    for (const Game_& game : games) names += game.opponent;
    return names;
}

TEST(InsertGameByRound, PlacesAfterEveryGameOfTheSameOrALowerRound) {
    struct Case {
        int round;
        std::size_t position;
        const char* order;
    };
    // Imported games stand in file order (rounds 3, 1, 3, 7): a game of round 2 goes first,
    // before the round-3 game that heads the chain.
    for (const Case& c : {Case{1, 0, "Xabcd"}, Case{2, 0, "Xabcd"}, Case{3, 3, "abcXd"},
                          Case{4, 3, "abcXd"}, Case{7, 4, "abcdX"}, Case{9, 4, "abcdX"}}) {
        // The chain is a3 b1 c3 d7. Round 3 passes a, b and c and stops at d: position 3. Round 1
        // stops at a right away, although b further on has the same round. Round 7 passes d as
        // equal and goes last.
        Games games = GamesOfRounds({3, 1, 3, 7});
        Games single{Game_{.opponent = "X",
                           .round = c.round,
                           .opponentRank = 100,
                           .score = 0,
                           .opponentScore = 0}};
        EXPECT_EQ(InsertGameByRound(games, single), c.position) << c.round;
        EXPECT_EQ(Opponents(games), c.order) << c.round;
    }
}

// The round is right-aligned to two places and the name is filled with blanks. The two scores are
// padded to three places on either side of the colon, the first to its left and the second to its
// right, so the colons line up; this is why a short second score leaves blanks at the end of the
// line.
TEST(GameListLine, FixedWidthColumns) {
    const std::string longName(40, 'N');
    EXPECT_EQ(GameListLine({.opponent = "Jan Kowalski",
                            .round = 1,
                            .opponentRank = 120,
                            .score = 350,
                            .opponentScore = 300}),
              " 1 Jan Kowalski           120 350:300");
    EXPECT_EQ(GameListLine(
                  {.opponent = "", .round = 12, .opponentRank = 1, .score = 0, .opponentScore = 0}),
              "12" + std::string(24, ' ') + "  1   0:0  ");
    EXPECT_EQ(
        GameListLine(
            {.opponent = "Ala", .round = 3, .opponentRank = 99, .score = 400, .opponentScore = 1}),
        " 3 Ala                     99 400:1  ");
    // Every value here is wider than its column and is still written whole; the line grows and the
    // parts stay one blank or a colon apart.
    EXPECT_EQ(GameListLine({.opponent = longName,
                            .round = 123,
                            .opponentRank = 1234,
                            .score = 1000,
                            .opponentScore = 2000}),
              "123 " + longName + " 1234 1000:2000");
    // A minus sign takes one of the places, so "-20" fills its column and "-3" gets one blank
    // after it.
    EXPECT_EQ(
        GameListLine(
            {.opponent = "Ma", .round = -1, .opponentRank = -5, .score = -20, .opponentScore = -3}),
        "-1 Ma" + std::string(20, ' ') + "  -5 -20:-3 ");
}

TEST(FindOrAddPlayer, MatchesNameAndDirectoryExactlyAndAppendsOtherwise) {
    // The first and third players are equal in name and directory, so the order decides between
    // them; the second differs only in its directory.
    Players players{{"Jan", "jan", {}}, {"Jan", "jan2", {}}, {"Jan", "jan", {}}};
    ChosenPlayer found = FindOrAddPlayer(players, "Jan", "jan2");
    EXPECT_FALSE(found.created);
    EXPECT_EQ(found.player, &*std::next(players.begin()));
    EXPECT_EQ(FindOrAddPlayer(players, "Jan", "jan").player, &players.front()) << "first wins";

    // A trailing blank or another letter case is enough to make a different player: texts are
    // compared as they are, with no trimming or case folding.
    for (auto [name, directory] : {std::pair{"Jan ", "jan"}, {"jan", "jan"}, {"Jan", "jan "}}) {
        // Taken anew on each pass, because the added players stay: the list grows from 3 to 6.
        const std::size_t before = players.size();
        ChosenPlayer added = FindOrAddPlayer(players, name, directory);
        EXPECT_TRUE(added.created) << '"' << name << "\" \"" << directory << '"';
        EXPECT_EQ(players.size(), before + 1);
        // The result points to the player inside the list, not to a copy, so changes made through
        // it reach the list.
        EXPECT_EQ(added.player, &players.back());
        EXPECT_EQ(added.player->name, name);
        EXPECT_EQ(added.player->directory, directory);
        EXPECT_TRUE(added.player->tours.empty());
    }
}

}  // namespace
}  // namespace rach
