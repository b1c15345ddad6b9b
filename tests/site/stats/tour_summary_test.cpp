// The tournament summary's numbers: counts, averages, ranking, 64-bit sums, empty divisors and
// the decimal point in a locale whose own is a comma.

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "platform/regional_dates.h"
#include "site/record_tables.h"
#include "site/site_writer.h"
#include "site/tour_summary.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

struct G {
    int opponentRank;
    int score;
    int opponentScore;
};

Tour_ MakeTour(std::string name, const std::vector<G>& games) {
    Tour_ tour;
    tour.name = std::move(name);
    tour.date = 45356;  // 5.03.2024
    int round = 0;
    for (const G& g : games)
        tour.games.push_back(Game_{.opponent = "op",
                                   .round = ++round,
                                   .opponentRank = g.opponentRank,
                                   .score = g.score,
                                   .opponentScore = g.opponentScore});
    return tour;
}

// The cell texts of each data row (the rows after the header row).
std::vector<std::vector<std::string>> DataRows(const std::string& page) {
    std::vector<std::vector<std::string>> rows;
    std::size_t at = page.find("</tr>\n");  // end of the header row
    const std::string cellOpen = "align=\"center\">";
    while (true) {
        const std::size_t rowStart = page.find("<tr>", at);
        if (rowStart == std::string::npos) break;
        const std::size_t rowEnd = page.find("</tr>\n", rowStart);
        std::vector<std::string> cells;
        for (std::size_t c = page.find(cellOpen, rowStart); c < rowEnd;
             c = page.find(cellOpen, c)) {
            c += cellOpen.size();
            cells.push_back(page.substr(c, page.find("</td>", c) - c));
        }
        rows.push_back(cells);
        at = rowEnd;
    }
    return rows;
}

using Row = std::vector<std::string>;

TEST(TourSummary, RowsCountWinsLossesDrawsAndAverageOverTheirGames) {
    Player_ player;
    player.name = "P";
    player.tours.push_back(MakeTour("A", {{120, 400, 300}, {140, 350, 420}}));
    // A walkover counts like any game; a draw adds the rating unchanged.
    player.tours.push_back(MakeTour("B", {{100, 400, 1}, {100, 1, 400}, {90, 300, 300}}));
    // A loss against a rating below 50 makes the ranking negative.
    player.tours.push_back(MakeTour("C", {{10, 200, 300}}));
    player.tours.push_back(MakeTour("A", {{100, 300, 200}}));

    const auto rows = DataRows(TourSummaryPage(player, rach::testing::TestDates("pl_PL")));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0],
              (Row{"A", "5.03.2024", "1", "1", "0", "375.00", "360.00", "735.00", "130.00"}));
    EXPECT_EQ(rows[1],
              (Row{"B", "5.03.2024", "1", "1", "1", "233.67", "233.67", "467.33", "96.67"}));
    EXPECT_EQ(rows[2],
              (Row{"C", "5.03.2024", "0", "1", "0", "200.00", "300.00", "500.00", "-40.00"}));
    EXPECT_EQ(rows[3],
              (Row{"A", "5.03.2024", "1", "0", "0", "300.00", "200.00", "500.00", "150.00"}));
    // Over all 7 games together, not an average of the rows.
    EXPECT_EQ(rows[4],
              (Row{"RAZEM", "&nbsp", "3", "3", "1", "278.71", "274.43", "553.14", "&nbsp"}));

    // The walk of the record tables gathers the same counts, walkovers included.
    std::vector<TourTally> tallies;
    CollectRecordTables(player, &tallies);
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    EXPECT_EQ(TourSummaryPage(player, dates, tallies), TourSummaryPage(player, dates));
    // Built with CR LF in place, the bytes a site holds; a pasted line feed in a name too.
    player.tours.push_back(MakeTour("Dwa\nwiersze & <inne>", {{100, 300, 200}}));
    CollectRecordTables(player, &tallies);
    EXPECT_EQ(TourSummaryCrLfPage(player, dates, tallies),
              CrLfText(TourSummaryPage(player, dates)));
}

TEST(TourSummary, TournamentAndPlayerWithoutGamesKeepTheirRowsWithEmptyAverages) {
    Player_ player;
    player.name = "P";
    player.tours.push_back(MakeTour("pusty", {}));
    const auto rows = DataRows(TourSummaryPage(player, rach::testing::TestDates("pl_PL")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (Row{"pusty", "5.03.2024", "0", "0", "0", "&nbsp", "&nbsp", "&nbsp", "&nbsp"}));
    EXPECT_EQ(rows[1], (Row{"RAZEM", "&nbsp", "0", "0", "0", "&nbsp", "&nbsp", "&nbsp", "&nbsp"}));

    player.tours.clear();
    const auto onlyTotal = DataRows(TourSummaryPage(player, rach::testing::TestDates("pl_PL")));
    ASSERT_EQ(onlyTotal.size(), 1u);
    EXPECT_EQ(onlyTotal[0][0], "RAZEM");
}

TEST(TourSummary, SumsBeyond32BitsStayExact) {
    Player_ player;
    player.name = "P";
    player.tours.push_back(
        MakeTour("A", {{INT_MAX, INT_MAX, 0}, {INT_MAX, INT_MAX, 0}, {INT_MAX, INT_MAX, 0}}));
    player.tours.push_back(MakeTour("B", {{INT_MIN, INT_MIN, 0}, {INT_MIN, INT_MIN, 0}}));
    const auto rows = DataRows(TourSummaryPage(player, rach::testing::TestDates("pl_PL")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Row{"A", "5.03.2024", "3", "0", "0", "2147483647.00", "0.00",
                            "2147483647.00", "2147483697.00"}));
    EXPECT_EQ(rows[1], (Row{"B", "5.03.2024", "0", "2", "0", "-2147483648.00", "0.00",
                            "-2147483648.00", "-2147483698.00"}));
    // (3 * 2147483647 - 2 * 2147483648) / 5, over a sum that needs 64 bits
    EXPECT_EQ(rows[2][5], "429496729.00");
}

TEST(TourSummary, TwoDecimalsRoundAsTheCLocaleDoesWhateverTheUserLocale) {
    // pl_PL writes a decimal comma; the pages must not.
    ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr) << "pl_PL.UTF-8 locale missing";
    std::locale::global(std::locale("pl_PL.UTF-8"));
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},     {0.125, "0.12"},   {0.375, "0.38"},
        {2.675, "2.67"},   {-40.0, "-40.00"}, {-0.001, "-0.00"},
        {1.0 / 3, "0.33"}, {2.0 / 3, "0.67"}, {1234567.891, "1234567.89"},
    };
    for (const auto& c : cases) EXPECT_EQ(FixedTwoDecimals(c.value), c.text) << c.value;
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace rach::site
