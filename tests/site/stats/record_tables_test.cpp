// The insertion rule of the record tables and their 64-bit keys.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/regional_dates.h"
#include "site/record_tables.h"
#include "site/stats_pages.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

const RecordKind& Kind(std::string_view page) {
    for (const RecordKind& kind : kRecordKinds)
        if (kind.page == page) return kind;
    throw std::logic_error("no such record page");
}

Tour_ TourOfScores(const std::vector<std::pair<int, int>>& scores) {
    Tour_ tour;
    tour.name = "T";
    int round = 0;
    for (const auto& [score, opponentScore] : scores)
        tour.games.push_back(Game_{.opponent = "op" + std::to_string(round),
                                   .round = ++round,
                                   .opponentRank = 100,
                                   .score = score,
                                   .opponentScore = opponentScore});
    return tour;
}

// The rounds held by the table, slot by slot.
std::vector<int> Rounds(const RecordTable& table) {
    std::vector<int> rounds;
    for (const RecordTable::Entry& entry : table) rounds.push_back(entry.ref.game->round);
    return rounds;
}

RecordTable Fill(const RecordKind& kind, const Tour_& tour) {
    RecordTable table(kind);
    for (const Game_& game : tour.games) table.Offer(GameRef{&game, &tour});
    return table;
}

TEST(RecordTable, FullTableKeepsEarlierOfEqualKeysAndLetsOnlyStrictlyBetterIn) {
    struct Case {
        const char* page;
        std::vector<std::pair<int, int>> scores;  // rounds 1, 2, ... in this order
        std::vector<int> expectedRounds;
    };
    const Case cases[] = {
        // Ten scores 10..19, then 10 again (equal to the tenth: stays out), then 11 (pushes the
        // tenth, round 1, out and goes below the equal round 2).
        {"highsmall.html",
         {{10, 0},
          {11, 0},
          {12, 0},
          {13, 0},
          {14, 0},
          {15, 0},
          {16, 0},
          {17, 0},
          {18, 0},
          {19, 0},
          {10, 0},
          {11, 0}},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 12}},
        // The same from the other side: lowest first.
        {"lowsmall.html",
         {{19, 0},
          {18, 0},
          {17, 0},
          {16, 0},
          {15, 0},
          {14, 0},
          {13, 0},
          {12, 0},
          {11, 0},
          {10, 0},
          {19, 0},
          {18, 0}},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 12}},
        // Equal keys stay in the order met; a better one goes above all of them.
        {"highwin.html", {{5, 3}, {7, 5}, {9, 7}, {10, 1}}, {4, 1, 2, 3}},
        // Draws and wins are not losses; the margin of a loss is positive.
        {"lowloss.html", {{5, 5}, {6, 2}, {1, 9}, {3, 4}}, {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const Tour_ tour = TourOfScores(c.scores);
        EXPECT_EQ(Rounds(Fill(Kind(c.page), tour)), c.expectedRounds);
    }
}

TEST(RecordTable, SumsAndMarginsOfExtremeScoresDoNotOverflow) {
    Player_ player;
    player.name = "P";
    // Loaded records are not checked, so scores may be anything that fits in 32 bits.
    player.tours.push_back(
        TourOfScores({{INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}}));
    const RecordTables tables = CollectRecordTables(player);
    auto keys = [&](std::string_view page) {
        std::vector<std::int64_t> result;
        for (const RecordTable& table : tables)
            if (table.kind().page == page)
                for (const RecordTable::Entry& entry : table) result.push_back(entry.key);
        return result;
    };
    EXPECT_EQ(keys("highsmsum.html"), (std::vector<std::int64_t>{4294967294, -1, -1}));
    EXPECT_EQ(keys("highwin.html"), (std::vector<std::int64_t>{4294967295}));
    EXPECT_EQ(keys("highloss.html"), (std::vector<std::int64_t>{4294967295}));

    const std::string page = RecordPage(tables[2], player, rach::testing::TestDates("pl_PL"));
    EXPECT_NE(page.find(">4294967294</td>"), std::string::npos);
    EXPECT_NE(page.find(">2147483647:2147483647</td>"), std::string::npos);
}

TEST(RecordPages, PlayerWithoutAdmittedGamesGetsHeaderRowsOnly) {
    Player_ player;
    player.name = "P";
    player.tours.push_back(TourOfScores({{400, 1}, {1, 400}}));  // walkovers only
    player.tours.emplace_back();                                 // no games at all
    const RecordTables tables = CollectRecordTables(player);
    for (const RecordTable& table : tables) {
        SCOPED_TRACE(table.kind().page);
        EXPECT_EQ(table.size(), 0u);
        const std::string page = RecordPage(table, player, rach::testing::TestDates("pl_PL"));
        EXPECT_NE(page.find("data</td></tr>\n</table>\n</center>"), std::string::npos);
    }
}

}  // namespace
}  // namespace rach::site
