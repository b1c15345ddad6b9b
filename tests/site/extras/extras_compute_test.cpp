// What the section's pages compute, checked against the data: runs, play order, the chart's
// points, the histogram's bars, the order of rivals, and seasons that add up to the summary.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "base/text.h"
#include "extras_fixture.h"
#include "model/walkover.h"
#include "site/extras.h"
#include "site/html.h"
#include "site/names.h"
#include "site/tour_summary.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

using testing::FixturePlayer;

std::vector<Outcome> Outcomes(std::string_view letters) {
    std::vector<Outcome> outcomes;
    for (char c : letters)
        outcomes.push_back(c == 'W' ? Outcome::win : c == 'D' ? Outcome::draw : Outcome::loss);
    return outcomes;
}

struct StreakCase {
    const char* games;  // W win, D draw, L loss, in play order
    Run wins, unbeaten, losses, currentWins, currentUnbeaten, currentLosses;
};

TEST(Streaks, LongestAndCurrentRuns) {
    const StreakCase cases[] = {
        {"", {}, {}, {}, {}, {}, {}},
        {"W", {1, 0, 0}, {1, 0, 0}, {}, {1, 0, 0}, {1, 0, 0}, {}},
        {"L", {}, {}, {1, 0, 0}, {}, {}, {1, 0, 0}},
        {"D", {}, {1, 0, 0}, {}, {}, {1, 0, 0}, {}},
        // A draw breaks a run of wins but not one without a loss.
        {"WWDWW", {2, 0, 1}, {5, 0, 4}, {}, {2, 3, 4}, {5, 0, 4}, {}},
        // Of equal runs the earliest stays.
        {"WWLWW", {2, 0, 1}, {2, 0, 1}, {1, 2, 2}, {2, 3, 4}, {2, 3, 4}, {}},
        {"LLWLLL", {1, 2, 2}, {1, 2, 2}, {3, 3, 5}, {}, {}, {3, 3, 5}},
        // The fixture: draw, walkover won, win | walkover lost, loss | win, win, loss.
        {"DWWLLWWL", {2, 1, 2}, {3, 0, 2}, {2, 3, 4}, {}, {}, {1, 7, 7}},
    };
    for (const StreakCase& c : cases) {
        const Streaks s = FindStreaks(Outcomes(c.games));
        EXPECT_EQ(s.wins, c.wins) << c.games;
        EXPECT_EQ(s.unbeaten, c.unbeaten) << c.games;
        EXPECT_EQ(s.losses, c.losses) << c.games;
        EXPECT_EQ(s.currentWins, c.currentWins) << c.games;
        EXPECT_EQ(s.currentUnbeaten, c.currentUnbeaten) << c.games;
        EXPECT_EQ(s.currentLosses, c.currentLosses) << c.games;
    }
}

TEST(Streaks, FollowTournamentsByDateAndGamesByRoundWithWalkoversAsResults) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player = FixturePlayer(dates);
    // A list out of date order still plays by date.
    player.tours.splice(player.tours.begin(), player.tours, std::prev(player.tours.end()));
    std::string order, outcomes;
    for (const GameRef& ref : GamesInPlayOrder(player)) {
        order += Cp1250ToUtf8(ref.tour->name.substr(0, 4)) + std::to_string(ref.game->round) + " ";
        outcomes += "WDL"[static_cast<int>(OutcomeOf(*ref.game))];
    }
    EXPECT_EQ(order, "Puch1 Puch2 Puch3 Liga1 Liga2 Open1 Open2 Open3 ");
    EXPECT_EQ(outcomes, "DWWLLWWL");
}

struct Point {
    double x, y;
    std::string title;
};

std::vector<Point> Circles(const std::string& page, const std::string& cls) {
    const std::regex circle("<circle class=\"" + cls +
                            "\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"[0-9.]+\"><title>([^<]*)"
                            "</title></circle>");
    std::vector<Point> points;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), circle);
         it != std::sregex_iterator(); ++it)
        points.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    return points;
}

// Every point maps value and date onto the picture by one and the same straight line.
void ExpectLinear(const std::vector<double>& data, const std::vector<double>& picture,
                  bool falling) {
    ASSERT_EQ(data.size(), picture.size());
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] < data[a]) a = i;
        if (data[i] > data[b]) b = i;
    }
    ASSERT_NE(data[a], data[b]);
    const double slope = (picture[b] - picture[a]) / (data[b] - data[a]);
    EXPECT_EQ(slope < 0, falling);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(picture[i], picture[a] + slope * (data[i] - data[a]), 0.02) << i;
}

TEST(RatingChart, PointsAreTheTournamentsValuesPlacedByDateAndValue) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const std::string page = RatingPage(player, dates);
    const std::vector<Point> rating = Circles(page, "s1");
    const std::vector<Point> ranking = Circles(page, "s2");

    // Rated tournaments only; the one without games has a rating and no ranking.
    ASSERT_EQ(rating.size(), 3u) << page;
    EXPECT_EQ(rating[0].title, "Puchar Śląska, 30.12.2023: 130");
    EXPECT_EQ(rating[1].title, "Open Kraków, 2.01.2024: 135");
    EXPECT_EQ(rating[2].title, "Pusty, 1.03.2024: 140");
    // The summary's ranking: (140 + 170 + 50) / 3, (60 + 100) / 2, (50 + 175 + 95) / 3.
    ASSERT_EQ(ranking.size(), 3u) << page;
    EXPECT_EQ(ranking[0].title, "Puchar Śląska, 30.12.2023: 120.00");
    EXPECT_EQ(ranking[1].title, "Liga &lt;Łódź&gt; &amp; Co, 2.01.2024: 80.00");
    EXPECT_EQ(ranking[2].title, "Open Kraków, 2.01.2024: 106.67");
    const std::string summary = TourSummaryPage(player, dates);
    for (const char* value : {">120.00<", ">80.00<", ">106.67<"})
        EXPECT_NE(summary.find(value), std::string::npos) << value;

    std::vector<double> values, days, xs, ys;
    const RatingSeries series = RatingSeriesOf(player);
    std::size_t i = 0;
    for (const auto* points : {&series.rating, &series.ranking}) {
        for (const RatingPoint& point : *points) {
            const Point& drawn = i < rating.size() ? rating[i] : ranking[i - rating.size()];
            values.push_back(point.value);
            days.push_back(point.tour->date);
            xs.push_back(drawn.x);
            ys.push_back(drawn.y);
            EXPECT_GE(drawn.x, 0);
            EXPECT_LE(drawn.x, 760);
            EXPECT_GE(drawn.y, 0);
            EXPECT_LE(drawn.y, 340);
            ++i;
        }
    }
    ExpectLinear(values, ys, true);
    ExpectLinear(days, xs, false);
    // The year boundary is marked and labelled.
    EXPECT_NE(page.find("text-anchor=\"middle\">2024</text>"), std::string::npos);
}

TEST(PointsHistogram, BinsHoldEveryGameButWalkoversAndBarsMatchTheCounts) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const PointBins bins = PointBinsOf(player);
    ASSERT_GT(bins.width, 0);
    ASSERT_LE(bins.player.size(), kMaxPointBins);
    std::vector<std::int64_t> player_(bins.player.size()), opponents(bins.player.size());
    for (const Tour_& tour : player.tours)
        for (const Game_& game : tour.games) {
            if (IsWalkover(game)) continue;
            ++player_.at(static_cast<std::size_t>((game.score - bins.low) / bins.width));
            ++opponents.at(static_cast<std::size_t>((game.opponentScore - bins.low) / bins.width));
        }
    EXPECT_EQ(bins.player, player_);
    EXPECT_EQ(bins.opponents, opponents);
    EXPECT_EQ(bins.low, 300);
    EXPECT_EQ(bins.width, 10);

    const std::string page = PointsPage(player);
    const std::regex bar(
        "<rect class=\"(s[12])\" x=\"[0-9.]+\" y=\"[0-9.]+\" width=\"[0-9.]+\" "
        "height=\"([0-9.]+)\"><title>[^,]*, ([-0-9]+)–[-0-9]+: ([0-9]+)</title>");
    std::size_t bars = 0;
    double perGame = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), bar);
         it != std::sregex_iterator(); ++it, ++bars) {
        const auto bin = static_cast<std::size_t>((std::stoll((*it)[3]) - bins.low) / bins.width);
        const std::int64_t count = (*it)[1] == "s1" ? bins.player.at(bin) : bins.opponents.at(bin);
        EXPECT_EQ(std::stoll((*it)[4]), count);
        const double height = std::stod((*it)[2]);
        if (count == 0) {
            EXPECT_EQ(height, 0);
            continue;
        }
        if (perGame == 0) perGame = height / static_cast<double>(count);
        EXPECT_NEAR(height, perGame * static_cast<double>(count), 0.02);
    }
    EXPECT_EQ(bars, 2 * bins.player.size());
    EXPECT_GT(perGame, 0);
}

TEST(PointsHistogram, WidthGrowsForAWideSpreadAndNegativeScoresFallBelowZero) {
    Player_ player{"A B", "d", {Tour_{"T", 45000, 0, {}}}};
    auto& games = player.tours.front().games;
    games.push_back(Game_{
        .opponent = "X Y", .round = 1, .opponentRank = 0, .score = -5, .opponentScore = 2000});
    games.push_back(Game_{.opponent = "X Y",
                          .round = 2,
                          .opponentRank = 0,
                          .score = 400,
                          .opponentScore = 1});  // a walkover: left out
    const PointBins bins = PointBinsOf(player);
    EXPECT_EQ(bins.width, 100);  // -100 .. 2099: 22 bins
    EXPECT_EQ(bins.low, -100);
    EXPECT_EQ(bins.player.front(), 1);
    EXPECT_EQ(bins.opponents.back(), 1);
    EXPECT_EQ(bins.player.size(), 22u);
}

TEST(Rivals, MostGamesFirstThenPolishOrderAndEveryGameCountedOnce) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player = FixturePlayer(dates);
    // Two more opponents with one game each, to be ordered by name among the others.
    player.tours.front().games.push_back(Game_{.opponent = Cp1250Text("Łukasz Ćma"),
                                               .round = 4,
                                               .opponentRank = 0,
                                               .score = 300,
                                               .opponentScore = 300});
    player.tours.front().games.push_back(Game_{.opponent = Cp1250Text("Adam Źrebak"),
                                               .round = 5,
                                               .opponentRank = 0,
                                               .score = 300,
                                               .opponentScore = 310});
    const std::string page = RivalsPage(player, dates);
    const std::regex row(
        "<tr><td class=\"t\" data-v=\"[0-9]+\"><a href=\"[^\"]*\">([^<]*)</a>"
        "</td><td>([0-9]+)</td>(?:<td[^>]*>[^<]*</td>){11}<td data-v=\"([0-9]+)\">");
    std::vector<std::pair<std::string, int>> rows;
    int meetings = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.emplace_back((*it)[1], std::stoi((*it)[2]));
        meetings += std::stoi((*it)[2]) + std::stoi((*it)[3]);
    }
    ASSERT_EQ(rows.size(), 6u) << page;
    EXPECT_EQ(rows.front().first, Cp1250ToUtf8(Cp1250Text("Anna Źdźbło")));
    EXPECT_EQ(meetings, 10);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1].second, rows[i].second);
        if (rows[i - 1].second == rows[i].second) {
            EXPECT_LE(CompareNames(*Utf8ToCp1250(rows[i - 1].first), *Utf8ToCp1250(rows[i].first)),
                      0)
                << rows[i - 1].first << " / " << rows[i].first;
        }
    }
}

TEST(Seasons, TotalAgreesWithTheSummarysTotalRow) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const std::string summary = TourSummaryPage(player, dates);
    const std::smatch total = [&] {
        std::smatch m;
        const std::regex razem(
            "RAZEM</td>(?:<td[^>]*>[^<]*</td>){1}<td[^>]*>([0-9]+)</td><td[^>]*>([0-9]+)</td>"
            "<td[^>]*>([0-9]+)</td><td[^>]*>([0-9.]+)</td><td[^>]*>([0-9.]+)</td>");
        EXPECT_TRUE(std::regex_search(summary, m, razem)) << summary;
        return m;
    }();
    const std::string seasons = SeasonsPage(player);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        seasons, m,
        std::regex("<tfoot><tr><td>razem</td><td>4</td><td>([0-9]+)</td><td>([0-9]+)</td>"
                   "<td>([0-9]+)</td><td>([0-9]+)</td><td>[0-9.]+</td><td>([0-9.]+)</td>"
                   "<td>([0-9.]+)</td>")))
        << seasons;
    EXPECT_EQ(m[1], "8");
    EXPECT_EQ(m[2], total[1]);  // wins
    EXPECT_EQ(m[3], total[3]);  // draws
    EXPECT_EQ(m[4], total[2]);  // losses
    EXPECT_EQ(m[5], total[4]);  // average scored
    EXPECT_EQ(m[6], total[5]);  // average conceded
    // The two years split at the turn of the year.
    EXPECT_NE(seasons.find("<tr><td>2023</td><td>1</td><td>3</td>"), std::string::npos);
    EXPECT_NE(seasons.find("<tr><td>2024</td><td>3</td><td>5</td>"), std::string::npos);
}

}  // namespace
}  // namespace rach::site
