// What the section's pages compute, checked against the data: runs, play order, the chart's
// points and axes, one rating rule, the histogram's bars, the rivals, the seasons, the profile.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/text.h"
#include "extras_fixture.h"
#include "model/walkover.h"
#include "site/extras/extras.h"
#include "site/extras/extras_chart.h"
#include "site/html.h"
#include "site/names.h"
#include "site/tour_summary.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

using testing::FixturePlayer;

// Turns a compact string of letters into the list that FindStreaks takes. A character other than W
// or D becomes a loss, so a typing slip in a case shows up as a loss and not as an error.
std::vector<Outcome> Outcomes(std::string_view letters) {
    std::vector<Outcome> outcomes;
    for (char c : letters)
        outcomes.push_back(c == 'W' ? Outcome::win : c == 'D' ? Outcome::draw : Outcome::loss);
    return outcomes;
}

// One row of the streak table: the games, then the longest run of each of four kinds, then the run
// of the same kind that is still going after the last game. The order of the fields matters,
// because the rows are filled by position.
struct StreakCase {
    const char* games;  // W win, D draw, L loss, in play order
    // A Run reads as length, index of the first game, index of the last game, counted from 0. In
    // WWDWW the longest run of wins is {2, 0, 1} and the unbeaten run {5, 0, 4}; an empty {} means
    // that there is no such run.
    Run wins, unbeaten, winless, losses;
    Run currentWins, currentUnbeaten, currentWinless, currentLosses;
};

TEST(Streaks, LongestAndCurrentRuns) {
    // LDDLW shows all the kinds at once. The two draws are the longest unbeaten run, {2, 1, 2};
    // the first four games hold no win, {4, 0, 3}; of the two single losses the first stays, {1,
    // 0, 0}. The closing win makes both current runs {1, 4, 4} and leaves the current winless and
    // losing runs empty.
    const StreakCase cases[] = {
        {"", {}, {}, {}, {}, {}, {}, {}, {}},
        {"W", {1, 0, 0}, {1, 0, 0}, {}, {}, {1, 0, 0}, {1, 0, 0}, {}, {}},
        {"L", {}, {}, {1, 0, 0}, {1, 0, 0}, {}, {}, {1, 0, 0}, {1, 0, 0}},
        {"D", {}, {1, 0, 0}, {1, 0, 0}, {}, {}, {1, 0, 0}, {1, 0, 0}, {}},
        // A draw breaks a run of wins but not one without a loss or one without a win.
        {"WWDWW", {2, 0, 1}, {5, 0, 4}, {1, 2, 2}, {}, {2, 3, 4}, {5, 0, 4}, {}, {}},
        {"LDDLW", {1, 4, 4}, {2, 1, 2}, {4, 0, 3}, {1, 0, 0}, {1, 4, 4}, {1, 4, 4}, {}, {}},
        // Of equal runs the earliest stays.
        {"WWLWW", {2, 0, 1}, {2, 0, 1}, {1, 2, 2}, {1, 2, 2}, {2, 3, 4}, {2, 3, 4}, {}, {}},
        {"LLWLLL", {1, 2, 2}, {1, 2, 2}, {3, 3, 5}, {3, 3, 5}, {}, {}, {3, 3, 5}, {3, 3, 5}},
        // The fixture in play order (see below).
        {"DWWWWLLL", {4, 1, 4}, {5, 0, 4}, {3, 5, 7}, {3, 5, 7}, {}, {}, {3, 5, 7}, {3, 5, 7}},
    };
    for (const StreakCase& c : cases) {
        // Each run is compared on its own, with the letters as the message, so a failure names
        // both the kind of run and the row it came from.
        const Streaks s = FindStreaks(Outcomes(c.games));
        EXPECT_EQ(s.wins, c.wins) << c.games;
        EXPECT_EQ(s.unbeaten, c.unbeaten) << c.games;
        EXPECT_EQ(s.winless, c.winless) << c.games;
        EXPECT_EQ(s.losses, c.losses) << c.games;
        EXPECT_EQ(s.currentWins, c.currentWins) << c.games;
        EXPECT_EQ(s.currentUnbeaten, c.currentUnbeaten) << c.games;
        EXPECT_EQ(s.currentWinless, c.currentWinless) << c.games;
        EXPECT_EQ(s.currentLosses, c.currentLosses) << c.games;
    }
}

TEST(PlayOrder, TournamentsByDateEqualDatesInFileOrderGamesByRound) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    // The file holds Open Kraków, Pusty, Puchar Śląska, Liga: not in date order.
    const Player_ player = FixturePlayer(dates);
    // The section data refers to tournaments and games through pointers, so the player has to stay
    // alive and unchanged for as long as the data is used.
    const SectionData data = GatherSection(player);
    std::string tours, order, outcomes;
    // The name is cut while it is still in CP1250, where one letter is one byte. Cutting after the
    // conversion could split a Polish letter in the middle of its UTF-8 bytes.
    for (const Tour_* tour : data.tours) tours += Cp1250ToUtf8(tour->name.substr(0, 4)) + " ";
    for (const GameRef& ref : data.games) {
        order += Cp1250ToUtf8(ref.tour->name.substr(0, 4)) + std::to_string(ref.game->round) + " ";
        // The enumerator's number indexes the letters, so this relies on win, draw and loss having
        // the values 0, 1 and 2. Reordering the enumeration would change the letters here without
        // a compile error.
        outcomes += "WDL"[static_cast<int>(OutcomeOf(*ref.game))];
    }
    // Open and Liga share the date 2.01.2024 and keep their order in the file, while Pusty, second
    // in the file, moves to the end with its March date. It has no games, so it appears here but
    // not in the order of games.
    EXPECT_EQ(tours, "Puch Open Liga Pust ");
    EXPECT_EQ(order, "Puch1 Puch2 Puch3 Open1 Open2 Open3 Liga1 Liga2 ");
    // The same string is the last row of the streak table above, so a change to the fixture's
    // results has to be made in both places.
    EXPECT_EQ(outcomes, "DWWWWLLL");
}

// The first drawing of the given variant on a page.
std::string Drawing(const std::string& page, const std::string& variant) {
    // The variant has to follow the word chart directly in the class attribute. The returned text
    // starts at the opening tag and stops before the closing one, so matches found in it cannot
    // come from the other variant's drawing.
    const std::size_t begin = page.find("<svg class=\"chart " + variant + "\"");
    // A missing drawing gives an empty string, in which the callers' searches find nothing, so
    // their checks on counts or texts fail instead of this helper.
    if (begin == std::string::npos) return {};
    return page.substr(begin, page.find("</svg>", begin) - begin);
}

// A mark read back from the drawing, in the drawing's own units, with y growing downwards. The
// title is the raw text of the page, so its special characters are still written as entities.
struct Point {
    double x, y;
    std::string title;
};

// The rating's dots and the tournament ranking's squares (by their centres).
std::vector<Point> Points(const std::string& svg, bool rating) {
    // The class tells the two series apart, and the fixed size of 6 by 6 with a title right inside
    // is part of the match. A change to the order of attributes or to the size of the squares in
    // the page needs the same change here.
    const std::regex shape(rating ? "<circle class=\"s1\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" "
                                    "r=\"[0-9.]+\"><title>([^<]*)</title>"
                                  : "<rect class=\"s2\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" "
                                    "width=\"6\" height=\"6\"><title>([^<]*)</title>");
    // A rectangle is placed by its top left corner, so half of its side of 6 is added to get the
    // centre; a circle already gives its centre.
    const double offset = rating ? 0 : 3;
    std::vector<Point> points;
    // The matches come in the order of the text, so the points are in drawing order, and the tests
    // below rely on that when they pair them with the data by index.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), shape);
         it != std::sregex_iterator(); ++it)
        points.push_back({std::stod((*it)[1]) + offset, std::stod((*it)[2]) + offset, (*it)[3]});
    return points;
}

// Every point maps value and date onto the picture by one and the same straight line.
void ExpectLinear(const std::vector<double>& data, const std::vector<double>& picture,
                  bool falling) {
    // A failed ASSERT leaves this helper but not the test that called it. It stops here because
    // the loops below index both lists with the same i.
    ASSERT_EQ(data.size(), picture.size());
    // These become the indexes of the smallest and the largest value. Taking the line through the
    // two extremes keeps the rounding of the printed coordinates from being magnified, as it would
    // be between two close points.
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] < data[a]) a = i;
        if (data[i] > data[b]) b = i;
    }
    // With one single value there is no slope, and the division below would be by zero. Callers
    // need data with at least two different values.
    ASSERT_NE(data[a], data[b]);
    const double slope = (picture[b] - picture[a]) / (data[b] - data[a]);
    // In SVG y grows downwards, so a higher rating has a smaller y and the line falls; dates run
    // to the right and rise.
    EXPECT_EQ(slope < 0, falling);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(picture[i], picture[a] + slope * (data[i] - data[a]), 0.02) << i;
}

TEST(RatingChart, PointsAreTheTournamentsInDateOrderPlacedByDateAndValue) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const SectionData data = GatherSection(player);
    const std::string page = RatingPage(data, dates);
    // Both drawings are on the same page and have to show the same points, so everything up to the
    // comparison with the summary runs once for each.
    for (const char* variant : {"wide-chart", "narrow-chart"}) {
        SCOPED_TRACE(variant);
        const std::string svg = Drawing(page, variant);
        const std::vector<Point> rating = Points(svg, true);
        const std::vector<Point> ranking = Points(svg, false);
        // Rated tournaments only; the one without games has a rating and no ranking.
        ASSERT_EQ(rating.size(), 3u) << svg;
        // The titles fix order, date and value in one go. Puchar Śląska comes first although it is
        // third in the file, and Liga is missing because it has no rating.
        EXPECT_EQ(rating[0].title, "Puchar Śląska, 30.12.2023: 130");
        EXPECT_EQ(rating[1].title, "Open Kraków, 2.01.2024: 135");
        EXPECT_EQ(rating[2].title, "Pusty, 1.03.2024: 140");
        // The summary's ranking: (140 + 170 + 50) / 3, (50 + 175 + 95) / 3, (60 + 100) / 2.
        ASSERT_EQ(ranking.size(), 3u) << svg;
        // Liga has a ranking from its two games though it has no rating of its own. Its name also
        // holds the characters that must be escaped in the page.
        EXPECT_EQ(ranking[0].title, "Puchar Śląska, 30.12.2023: 120.00");
        EXPECT_EQ(ranking[1].title, "Open Kraków, 2.01.2024: 106.67");
        EXPECT_EQ(ranking[2].title, "Liga &lt;Łódź&gt; &amp; Co, 2.01.2024: 80.00");

        // Both lines run left to right.
        const std::regex polyline("<polyline class=\"s[12]\" points=\"([^\"]*)\"");
        // The points are read as number, comma, number until the text runs out, for each of the
        // two lines.
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline);
             it != std::sregex_iterator(); ++it) {
            std::istringstream points((*it)[1]);
            double last = -1, x = 0, y = 0;
            char comma = 0;
            while (points >> x >> comma >> y) {
                // Equal x is allowed: Open Kraków and Liga are on the same day, so the ranking
                // line has a vertical piece between them.
                EXPECT_GE(x, last) << (*it)[1];
                last = x;
            }
        }
        std::vector<double> values, days, xs, ys;
        const RatingSeries series = RatingSeriesOf(data);
        // The points of both series go into the same lists, so the check that follows also proves
        // that ratings and rankings share one scale. Checked apart, two different scales would
        // pass.
        for (const bool isRating : {true, false}) {
            const auto& points = isRating ? series.rating : series.ranking;
            const auto& drawn = isRating ? rating : ranking;
            for (std::size_t i = 0; i < points.size(); ++i) {
                values.push_back(points[i].value);
                // The part of the date below one day is dropped, because points are placed by
                // whole days.
                days.push_back(std::floor(points[i].tour->date));
                xs.push_back(drawn[i].x);
                ys.push_back(drawn[i].y);
            }
        }
        // The values run from Liga's 80 to Pusty's 140 and the days from 30.12.2023 to 1.03.2024,
        // 62 days apart, so both calls have the two different values that ExpectLinear needs.
        ExpectLinear(values, ys, true);
        ExpectLinear(days, xs, false);
        // The highest and the lowest rating are marked.
        EXPECT_NE(svg.find(">najwyższy 140</text>"), std::string::npos);
        EXPECT_NE(svg.find(">najniższy 130</text>"), std::string::npos);
    }
    // The summary page is built on its own from the same player, so finding the chart's ranking
    // values there shows that the two pages agree.
    const std::string summary = TourSummaryPage(player, dates);
    for (const char* value : {">120.00<", ">80.00<", ">106.67<"})
        EXPECT_NE(summary.find(value), std::string::npos) << value;
    // The table in date order, with the change from the previous rated tournament.
    const std::regex row(
        "<tr><td class=\"t\">([^<]*)</td><td[^>]*>[^<]*</td><td[^>]*>([^<]*)</td>"
        "<td[^>]*>([^<]*)</td>");
    // Each row gives the first four letters of the name, the rating and the change. Liga's cells
    // are both empty, and Pusty's +5 is counted from Open's 135, past Liga, so a tournament
    // without a rating does not break the chain of changes.
    std::string rows;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it)
        rows += std::string((*it)[1]).substr(0, 4) + " " + std::string((*it)[2]) + " " +
                std::string((*it)[3]) + "|";
    EXPECT_EQ(rows, "Puch 130 |Open 135 +5|Liga  |Pust 140 +5|");
}

// One range for the axis and the number of ticks asked for. The exact ticks are given where they
// are easy to work out by hand; all rows go through the general rules.
struct TickCase {
    double low, high;
    int wanted;
    std::vector<double> ticks;  // empty: only the rule is checked
};

TEST(RatingChart, AxisTicksAreWholeNumbersCoveringTheRange) {
    // A range of 130 to 140 with six ticks wanted gives a step of 2. For -5 to 3 the step is also
    // 2 and the first tick is -6, so the start is rounded down below zero too, not towards it.
    const TickCase cases[] = {
        {100, 103, 6, {100, 101, 102, 103}},  // a step of 0.5 would repeat labels
        {1500, 1500, 6, {1499, 1500, 1501}},  // a flat series
        {94.5, 96, 5, {94, 95, 96}},          // one rated tournament and its ranking
        {0, 1000, 6, {0, 200, 400, 600, 800, 1000}},
        {130, 140, 6, {130, 132, 134, 136, 138, 140}},
        {-5, 3, 5, {-6, -4, -2, 0, 2, 4}},
        {80, 120, 5, {}},
        {1, 2, 5, {}},
        {1234.5, 98765.25, 6, {}},
        {106.67, 106.67, 6, {}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
        const std::vector<double> ticks = NiceTicks(c.low, c.high, c.wanted);
        if (!c.ticks.empty()) {
            // Comparing doubles exactly is right here, since whole numbers of this size have an
            // exact representation.
            EXPECT_EQ(ticks, c.ticks);
        }
        // The step is taken from the first two ticks below, so a shorter list has to stop the
        // test.
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_LE(ticks.front(), c.low);
        EXPECT_GE(ticks.back(), c.high);
        // The wanted number is a guide and not a limit: -5 to 3 asks for five and gets six,
        // because both ends are rounded outwards to whole steps.
        EXPECT_LE(ticks.size(), static_cast<std::size_t>(c.wanted) + 2);
        const double step = ticks[1] - ticks[0];
        // Splits the step into a power of ten and a leading factor. For a step of 200 the
        // logarithm is about 2.3, the power 100 and the factor 2; a step of 250 would give 2.5 and
        // fail.
        const double power = std::pow(10.0, std::floor(std::log10(step)));
        const double factor = step / power;
        EXPECT_TRUE(factor == 1 || factor == 2 || factor == 5) << step;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(ticks[i], std::round(ticks[i])) << "a label shows it exactly";
            if (i > 0) {
                // Equal spacing is checked exactly, which holds because each tick is a whole
                // number.
                EXPECT_EQ(ticks[i] - ticks[i - 1], step);
            }
        }
    }
}

// Builds a player from pairs of date and rating, in the order given. Each tournament gets one won
// game, so that it is not an empty one and the chart has games to work with beside the rating.
Player_ PlayerOn(const std::vector<std::pair<DateTime, std::int32_t>>& tours) {
    Player_ player{"Gracz Testowy", "t", {}};
    for (const auto& [date, rank] : tours) {
        Tour_ tour{"T", date, rank, {}};
        tour.games.push_back(Game_{.opponent = "Jan Kot",
                                   .round = 1,
                                   .opponentRank = 100,
                                   .score = 300,
                                   .opponentScore = 200});
        player.tours.push_back(tour);
    }
    return player;
}

TEST(RatingChart, YearLabelsNeverTouchAndStayInsideTheFrame) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    // Dates become day numbers through the calendar function, and value() insists that the date
    // exists, so a mistyped case stops the test instead of drawing a wrong year.
    const auto day = [](int y, int m, int d) { return EncodeDate(y, m, d).value(); };
    // The first 1 January right after the left edge, many years, a single day, a single year.
    const std::vector<std::vector<std::pair<DateTime, std::int32_t>>> cases = {
        {{day(2000, 12, 20), 100}, {day(2003, 6, 1), 120}},
        {{day(2000, 12, 28), 100}, {day(2001, 1, 20), 110}},
        {{day(1990, 3, 1), 100}, {day(2024, 3, 1), 160}},
        {{day(2010, 5, 5), 100}},
        {{day(2015, 2, 1), 100}, {day(2015, 11, 1), 90}},
        {{day(1, 6, 1), 100}, {day(9999, 6, 1), 120}},
    };
    const std::regex label(
        "<text x=\"([-0-9.]+)\" y=\"[0-9.]+\" text-anchor=\"(start|middle)\">"
        "([0-9]{4})</text>");
    for (const auto& tours : cases) {
        // Kept in a named variable because the section data made from it below points into it
        // while the page is written.
        const Player_ player = PlayerOn(tours);
        const std::string page = RatingPage(GatherSection(player), dates);
        // The frames come from the chart's own table, so the limits below follow its widths and
        // font sizes, and a new variant is tested without a change here.
        for (const ChartFrame& frame : kChartFrames) {
            SCOPED_TRACE(std::string(frame.variant) + " from " +
                         std::to_string(DecodeDate(tours.front().first).year));
            const std::string svg = Drawing(page, std::string(frame.variant));
            // Digits of a sans-serif font are about 0.56 em wide.
            const double width = 4 * 0.56 * frame.font;
            // Far to the left of any drawing, so that the first label passes the comparison with
            // the one before it.
            double lastRight = -1e300;
            int labels = 0;
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
                 it != std::sregex_iterator(); ++it, ++labels) {
                const double x = std::stod((*it)[1]);
                // A label anchored at its start has its left edge at x; a centred one reaches half
                // its width to the left. The overlap check needs real edges, since comparing x
                // alone would mix the two kinds.
                const double left = (*it)[2] == "start" ? x : x - width / 2;
                EXPECT_GT(left, lastRight) << (*it)[3] << " touches the label before it";
                // A label may start up to 6 units left of the frame, which leaves room for one
                // centred near the edge.
                EXPECT_GE(left, frame.left - 6) << "clear of the value labels";
                EXPECT_LE(left + width, frame.width);
                lastRight = left + width;
            }
            // Even a single day has to show its year. Without this check a chart with no labels
            // would pass the loop above.
            EXPECT_GE(labels, 1) << svg;
            // Over 10,000 years a line every 500 years, not every year.
            const std::regex yearLine(
                "<line class=\"grid\" x1=\"([0-9.]+)\" y1=\"[0-9.]+\" "
                "x2=\"\\1\"");
            // The pattern asks for x2 to repeat x1, so it counts upright lines and skips the
            // horizontal ones of the value axis. The limit of 41 still leaves room for 1990 to
            // 2024, which has 34 turns of the year.
            EXPECT_LE(std::distance(std::sregex_iterator(svg.begin(), svg.end(), yearLine),
                                    std::sregex_iterator()),
                      41);
        }
    }
}

// Two wins, each spoilt by a different rating: in the first the player's own is -5, in the second
// the rival's is -3. Every page and the profile have to treat both as unrated.
TEST(RatingRule, ARatingOfZeroOrBelowIsNoRatingOnEveryPage) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player{"Gracz Testowy", "t", {}};
    const DateTime day = EncodeDate(2024, 5, 1).value();
    player.tours.push_back(Tour_{"Ujemny", day, -5, {}});
    player.tours.back().games.push_back(Game_{.opponent = "Jan Kot",
                                              .round = 1,
                                              .opponentRank = 120,
                                              .score = 300,
                                              .opponentScore = 200});
    // Adding 7 moves the date by a week, as dates count days.
    player.tours.push_back(Tour_{"Dodatni", day + 7, 100, {}});
    player.tours.back().games.push_back(Game_{.opponent = "Ewa Mróz",
                                              .round = 1,
                                              .opponentRank = -3,
                                              .score = 300,
                                              .opponentScore = 200});
    const SectionData data = GatherSection(player);

    const RatingSeries series = RatingSeriesOf(data);
    // The next line reads the first element, which must exist.
    ASSERT_EQ(series.rating.size(), 1u);
    EXPECT_EQ(series.rating.front().tour->name, "Dodatni");
    // The count of 2 covers both sides: a game falls outside the bands if either of the two
    // ratings is missing.
    EXPECT_NE(RatingBandsPage(data).find("bez rankingu (0 lub mniej u zawodnika lub rywala) 2,"),
              std::string::npos);
    // The year's rating runs from 100 to 100 and averages 100: the -5 is not among them; the
    // win over -3 is no best win.
    const std::string seasons = SeasonsPage(data);
    // Both games count as wins, 100.00 percent, although neither has a full pair of ratings. The
    // best win is the one over Jan Kot with 120: it depends on the rival's rating, so the player's
    // own -5 does not rule it out.
    EXPECT_NE(seasons.find("<tr><td>2024</td><td>2</td><td>2</td><td>0</td><td>0</td>"
                           "<td>100.00</td><td>100</td><td>100</td><td data-v=\"0\">0</td>"
                           "<td>2</td><td class=\"t\" data-v=\"120\">Jan Kot (120)</td>"),
              std::string::npos)
        << seasons;
    EXPECT_NE(seasons.find("<td>300.00</td><td>200.00</td><td>100.00</td>"), std::string::npos);
    EXPECT_EQ(ProfileOf(data).currentRating->value, 100);
}

// Counts the scores a second time, straight from the player, and compares the result with the bins
// and then with the bars drawn from them.
TEST(PointsHistogram, BinsHoldEveryGameButWalkoversAndBarsMatchTheCounts) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const PointBins bins = PointBinsOf(player);
    // The width is a divisor below, so a zero has to end the test here.
    ASSERT_GT(bins.width, 0);
    ASSERT_LE(bins.player.size(), kMaxPointBins);
    std::vector<std::int64_t> player_(bins.player.size()), opponents(bins.player.size());
    for (const Tour_& tour : player.tours)
        for (const Game_& game : tour.games) {
            // A walkover's score, such as 1:400, says nothing about play and would stretch the
            // range of the bins.
            if (IsWalkover(game)) continue;
            // With a low end of 300 and a width of 10, a score of 410 goes to bin 11. The at()
            // call throws for a score outside the bins, so bins that do not cover all the scores
            // cannot go unnoticed.
            ++player_.at(static_cast<std::size_t>((game.score - bins.low) / bins.width));
            ++opponents.at(static_cast<std::size_t>((game.opponentScore - bins.low) / bins.width));
        }
    EXPECT_EQ(bins.player, player_);
    EXPECT_EQ(bins.opponents, opponents);
    EXPECT_EQ(bins.low, 300);
    EXPECT_EQ(bins.width, 10);

    const std::string page = PointsPage(GatherSection(player));
    for (const char* variant : {"wide-chart", "narrow-chart"}) {
        const std::string svg = Drawing(page, variant);
        // Takes the series, the height, the lower bound of the bin and the count from each bar;
        // the last two come from its title.
        const std::regex bar(
            "<rect class=\"(s[12])\" x=\"[0-9.]+\" y=\"[0-9.]+\" width=\"[0-9.]+\" "
            "height=\"([0-9.]+)\"><title>[^,]*, ([-0-9]+) … [-0-9]+: ([0-9]+)</title>");
        std::size_t bars = 0;
        double perGame = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar);
             it != std::sregex_iterator(); ++it, ++bars) {
            // The bin is found from the bound written in the title and not from the bar's place in
            // the page, so the order in which the bars are drawn does not matter.
            const auto bin =
                static_cast<std::size_t>((std::stoll((*it)[3]) - bins.low) / bins.width);
            const std::int64_t count =
                (*it)[1] == "s1" ? bins.player.at(bin) : bins.opponents.at(bin);
            EXPECT_EQ(std::stoll((*it)[4]), count);
            const double height = std::stod((*it)[2]);
            // Empty bins have a bar as well, with height 0. They are skipped below because they
            // say nothing about the scale.
            if (count == 0) {
                EXPECT_EQ(height, 0);
                continue;
            }
            // The first bar with games sets the height of one game, and the rest must be multiples
            // of it. The value is shared by both series, so they have to be drawn to one scale.
            if (perGame == 0) perGame = height / static_cast<double>(count);
            EXPECT_NEAR(height, perGame * static_cast<double>(count), 0.02);
        }
        // One bar for the player and one for the opponents in each bin. This also catches a
        // pattern that no longer matches, which would otherwise find no bars and check nothing.
        EXPECT_EQ(bars, 2 * bins.player.size()) << variant;
        EXPECT_GT(perGame, 0) << variant;
    }
}

TEST(PointsHistogram, WidthGrowsForAWideSpreadAndNegativeScoresFallBelowZero) {
    Player_ player{"A B", "d", {Tour_{"T", 45000, 0, {}}}};
    // A reference, so the games added below land in the player.
    auto& games = player.tours.front().games;
    // The two scores set both ends. With a width of 100, -5 belongs to the bin from -100 to -1 and
    // 2000 to the one from 2000 to 2099. Integer division that cuts towards zero would put -5 in
    // the bin that starts at 0.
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

TEST(Rivals, MostGamesFirstThenPolishOrderEveryGameOnceAndTheLastResultInPlayOrder) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player = FixturePlayer(dates);
    // Two more opponents with one game each, to be ordered by name among the others.
    player.tours.front().games.push_back(Game_{.opponent = Cp1250Text("Łukasz Ćma"),
                                               .round = 4,
                                               .opponentRank = 0,
                                               .score = 300,
                                               .opponentScore = 300});
    // The new games have to be added before the section data is gathered, and rounds 4 and 5 place
    // them after the tournament's own three games.
    player.tours.front().games.push_back(Game_{.opponent = Cp1250Text("Adam Źrebak"),
                                               .round = 5,
                                               .opponentRank = 0,
                                               .score = 300,
                                               .opponentScore = 310});
    const std::string page = RivalsPage(GatherSection(player), dates);
    // Takes the name, the number of games, the last result, the current run and, from a later
    // cell, the number of walkovers. The skipped cells are counted in the pattern, so a new column
    // in the table needs a new count here.
    const std::regex row(
        "<tr><td class=\"t\" data-v=\"[0-9]+\"><a href=\"[^\"]*\">([^<]*)</a>"
        "</td><td>([0-9]+)</td>(?:<td[^>]*>[^<]*</td>){4}<td[^>]*>([^<]*)</td>"
        "<td[^>]*>([^<]*)</td>(?:<td[^>]*>[^<]*</td>){7}<td data-v=\"([0-9]+)\">");
    std::vector<std::pair<std::string, int>> rows;
    std::map<std::string, std::string> last;
    int meetings = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it) {
        rows.emplace_back((*it)[1], std::stoi((*it)[2]));
        last[(*it)[1]] = std::string((*it)[3]) + " / " + std::string((*it)[4]);
        // Walkovers stand apart from the games, so both numbers are needed to reach every meeting
        // once: the fixture's eight and the two added above make 10.
        meetings += std::stoi((*it)[2]) + std::stoi((*it)[5]);
    }
    ASSERT_EQ(rows.size(), 6u) << page;
    EXPECT_EQ(rows.front().first, "Anna Źdźbło");
    EXPECT_EQ(meetings, 10);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1].second, rows[i].second);
        if (rows[i - 1].second == rows[i].second) {
            // CompareNames works on CP1250, so the names from the page are converted back.
            // Comparing the UTF-8 bytes would not follow the Polish alphabet and would put Ł after
            // Z.
            EXPECT_LE(CompareNames(*Utf8ToCp1250(rows[i - 1].first), *Utf8ToCp1250(rows[i].first)),
                      0)
                << rows[i - 1].first << " / " << rows[i].first;
        }
    }
    // Anna: a draw in 2023, then two losses in 2024; Jan: the walkover lost comes last.
    EXPECT_EQ(last["Anna Źdźbło"], "P 300:410 / 2× P");
    EXPECT_EQ(last["Jan Kot"], "P 1:400 (walkower) / 1× P");
    EXPECT_EQ(last["Ewa Mróz"], "W 390:360 / 1× W");
}

// Ties: every highest, lowest and best is the earliest of equal ones in play order (by date,
// equal dates in file order, games by round), whatever order the file keeps them in.
enum class Pick { highestRating, ringHigh, ringLow, bestTour, highestWin, heaviestLoss, seasonWin };

// The fields are filled by position in the cases: opponent, round, the opponent's rating, then the
// two scores. A rating of 0 stands for none.
struct TieGame {
    const char* opponent;
    std::int32_t round, opponentRank, score, opponentScore;
};
// The year is left out because the loop in the test puts all of these in 2024. An empty list of
// games is allowed and leaves a tournament with nothing but its rating.
struct TieTour {
    const char* name;
    int month, day;
    std::int32_t rank;
    std::vector<TieGame> games;
};
struct TieCase {
    const char* what;
    std::vector<TieTour> file;  // in the file's order
    Pick pick;
    const char* expected;  // the tournament, or the game's score
};

// The tournament of the rating dot under the chart's ring ("najwyższy" first).
std::string RingedTour(const std::string& svg, bool high) {
    // The rings carry no name of their own, so the tournament is found by comparing the ring's
    // centre with those of the rating dots.
    const std::regex ring("<circle class=\"mark\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"");
    auto it = std::sregex_iterator(svg.begin(), svg.end(), ring);
    if (it == std::sregex_iterator()) return "no ring";
    // The ring for the highest rating is expected first in the text and the one for the lowest
    // second; the iterator moves on just when the lowest is asked for. Problems come back as
    // words, so the comparison in the test shows what went wrong.
    if (!high && ++it == std::sregex_iterator()) return "no second ring";
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    for (const Point& dot : Points(svg, true))
        if (std::abs(dot.x - x) < 0.01 && std::abs(dot.y - y) < 0.01)
            return dot.title.substr(0, dot.title.find(','));
    return "ring on no dot";
}

// What the page or the profile picks, as UTF-8.
std::string Picked(const Player_& player, Pick pick, const std::string& variant) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const SectionData data = GatherSection(player);
    const Profile profile = ProfileOf(data);
    // The balance holds a null pointer where there is no such game, which becomes the word none.
    const auto score = [](const Game_* game) {
        return game ? std::to_string(game->score) + ":" + std::to_string(game->opponentScore)
                    : std::string("none");
    };
    switch (pick) {
        case Pick::highestRating:
            return profile.highestRating ? Cp1250ToUtf8(profile.highestRating->tour->name) : "none";
        case Pick::ringHigh: return RingedTour(Drawing(RatingPage(data, dates), variant), true);
        case Pick::ringLow: return RingedTour(Drawing(RatingPage(data, dates), variant), false);
        case Pick::bestTour:
            return profile.bestTour ? Cp1250ToUtf8(profile.bestTour->tour->name) : "none";
        // The first rival is enough because the cases that ask for a win or a loss by score have
        // Jan Kot as their one opponent.
        case Pick::highestWin: return score(data.rivals.at(0).balance.highestWin);
        case Pick::heaviestLoss: return score(data.rivals.at(0).balance.heaviestLoss);
        case Pick::seasonWin: {
            // The total row's, the only season's.
            const std::string page = SeasonsPage(data);
            // The footer is cut out so that the search cannot stop at a season's row. It needs a
            // name of its own, since the match keeps positions inside this string.
            const std::string total = page.substr(page.find("<tfoot>"));
            std::smatch m;
            return std::regex_search(total, m,
                                     std::regex("<td class=\"t\" data-v=\"[0-9]+\">([^<]*)</td>"))
                       ? std::string(m[1])
                       : "none";
        }
    }
    return {};
}

TEST(Ties, TheEarliestInPlayOrderOfEqualOnes) {
    const TieGame win{"Jan Kot", 1, 150, 300, 200};
    const TieGame draw{"Jan Kot", 1, 150, 250, 250};
    // In the case with the rounds out of order, 350:250 and 300:200 are both wins by 100, and
    // round 1 decides for 300:200 though it is second in the file. For the heaviest loss, 200:300
    // and 250:350 are both by 100 and January comes before March, while 300:330 is by 30 and does
    // not compete.
    const TieCase cases[] = {
        {"the later highest first in the file",
         {{"Marzec", 3, 1, 140, {draw}}, {"Styczeń", 1, 1, 140, {draw}}, {"Luty", 2, 1, 120, {}}},
         Pick::highestRating,
         "Styczeń"},
        {"the ring on the same highest as the profile",
         {{"Marzec", 3, 1, 140, {draw}}, {"Styczeń", 1, 1, 140, {draw}}, {"Luty", 2, 1, 120, {}}},
         Pick::ringHigh,
         "Styczeń"},
        {"the highest last in play order",
         {{"Styczeń", 1, 1, 140, {}}, {"Luty", 2, 1, 120, {}}, {"Marzec", 3, 1, 140, {}}},
         Pick::ringHigh,
         "Styczeń"},
        {"the lowest twice",
         {{"Marzec", 3, 1, 100, {}}, {"Luty", 2, 1, 150, {}}, {"Styczeń", 1, 1, 100, {}}},
         Pick::ringLow,
         "Styczeń"},
        {"equal dates: the first in the file",
         {{"Pierwszy", 5, 1, 0, {{"Jan Kot", 1, 0, 300, 200}}},
          {"Po nim", 5, 1, 0, {{"Jan Kot", 1, 0, 350, 250}}}},
         Pick::highestWin,
         "300:200"},
        {"equal dates, the profile alike",
         {{"Drugi", 2, 1, 120, {}}, {"Pierwszy", 5, 1, 140, {}}, {"Po nim", 5, 1, 140, {}}},
         Pick::highestRating,
         "Pierwszy"},
        {"the best tournament ranking twice",
         {{"Marzec", 3, 1, 0, {win}}, {"Styczeń", 1, 1, 0, {win}}},
         Pick::bestTour,
         "Styczeń"},
        {"the highest win twice in two tournaments",
         {{"Marzec", 3, 1, 0, {{"Jan Kot", 1, 0, 350, 250}}},
          {"Styczeń", 1, 1, 0, {{"Jan Kot", 1, 0, 300, 200}}}},
         Pick::highestWin,
         "300:200"},
        {"the highest win twice in one tournament, the rounds out of order",
         {{"Styczeń", 1, 1, 0, {{"Jan Kot", 2, 0, 350, 250}, {"Jan Kot", 1, 0, 300, 200}}}},
         Pick::highestWin,
         "300:200"},
        {"the heaviest loss twice",
         {{"Marzec", 3, 1, 0, {{"Jan Kot", 1, 0, 250, 350}}},
          {"Styczeń", 1, 1, 0, {{"Jan Kot", 1, 0, 200, 300}, {"Jan Kot", 2, 0, 300, 330}}}},
         Pick::heaviestLoss,
         "200:300"},
        {"the best win of a season over two rivals of one rating",
         {{"Marzec", 3, 1, 0, {{"Ewa Mróz", 1, 150, 300, 200}}},
          {"Styczeń", 1, 1, 0, {{"Jan Kot", 1, 150, 300, 200}}}},
         Pick::seasonWin,
         "Jan Kot (150)"},
    };
    for (const TieCase& c : cases) {
        Player_ player{"Gracz Testowy", "t", {}};
        for (const TieTour& t : c.file) {
            // The names are converted to CP1250, the encoding the model keeps, and Picked converts
            // them back, so the expected values can be written as plain UTF-8.
            Tour_ tour{Cp1250Text(t.name), EncodeDate(2024, t.month, t.day).value(), t.rank, {}};
            for (const TieGame& g : t.games)
                tour.games.push_back(Game_{.opponent = Cp1250Text(g.opponent),
                                           .round = g.round,
                                           .opponentRank = g.opponentRank,
                                           .score = g.score,
                                           .opponentScore = g.opponentScore});
            player.tours.push_back(tour);
        }
        for (const ChartFrame& frame : kChartFrames) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::string(frame.variant));
            // Running each case for both frames makes sure that the wide and the narrow chart ring
            // the same tournament.
            EXPECT_EQ(Picked(player, c.pick, std::string(frame.variant)), c.expected);
        }
    }
}

TEST(MinusSign, OneSignOnEveryPageTheHyphenMinusOfTheClassicPages) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    // A falling rating, a negative score and a loss: negative changes, averages and bins.
    Player_ player{"Gracz Testowy", "t", {}};
    // The numbers are chosen to give a negative value on several pages: 134 after 140 is a change
    // of -6, and -250 against 30 is a difference of -280.
    player.tours.push_back(Tour_{"Pierwszy", EncodeDate(2024, 1, 6).value(), 140, {}});
    player.tours.back().games.push_back(Game_{.opponent = "Jan Kot",
                                              .round = 1,
                                              .opponentRank = 120,
                                              .score = -250,
                                              .opponentScore = 30});
    player.tours.push_back(Tour_{"Drugi", EncodeDate(2024, 2, 3).value(), 134, {}});
    const SectionData data = GatherSection(player);
    // The checks below pick pages by their index, so a page added in the middle would shift them.
    const std::string pages[] = {ExtrasIndexPage(data, dates),
                                 RatingPage(data, dates),
                                 RivalsPage(data, dates),
                                 SeasonsPage(data),
                                 StreaksPage(data, dates),
                                 RatingBandsPage(data),
                                 PointsPage(data)};
    // The character searched for is the typographic minus, a different character from the
    // hyphen-minus in the checks that follow.
    for (const std::string& page : pages) EXPECT_EQ(page.find("−"), std::string::npos) << page;
    EXPECT_NE(pages[1].find(">-6</td>"), std::string::npos) << pages[1];       // the change
    EXPECT_NE(pages[2].find(">-280.00</td>"), std::string::npos) << pages[2];  // the difference
    // The band goes by the rival's rating less the player's own: 120 - 140 = -20, which lies
    // between -24 and -10.
    EXPECT_NE(pages[5].find(">-24 … -10</td>"), std::string::npos) << pages[5];
    // With bins of 20 points, -250 belongs to the one that starts at -260, rounded down and not
    // towards zero.
    EXPECT_NE(pages[6].find(">-260 … -241</td>"), std::string::npos) << pages[6];
}

TEST(Seasons, TotalAgreesWithTheSummarysTotalRowAndYearsRunByDate) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const std::string summary = TourSummaryPage(player, dates);
    // Called on the spot so that the result can be constant. The match refers to the text of the
    // summary, which therefore has to outlive it, and a check inside a lambda that returns a value
    // has to be an EXPECT, as ASSERT needs a void function.
    const std::smatch total = [&] {
        std::smatch m;
        const std::regex razem(
            "RAZEM</td>(?:<td[^>]*>[^<]*</td>){1}<td[^>]*>([0-9]+)</td><td[^>]*>([0-9]+)</td>"
            "<td[^>]*>([0-9]+)</td><td[^>]*>([0-9.]+)</td><td[^>]*>([0-9.]+)</td>");
        EXPECT_TRUE(std::regex_search(summary, m, razem)) << summary;
        return m;
    }();
    const std::string seasons = SeasonsPage(GatherSection(player));
    std::smatch m;
    // The six numbers are games, wins, draws, losses and the two averages. The 4 in the middle of
    // the pattern is the number of tournaments, Pusty without games included.
    ASSERT_TRUE(std::regex_search(
        seasons, m,
        std::regex("<tfoot><tr><td>razem</td><td>([0-9]+)</td><td>([0-9]+)</td>"
                   "<td>([0-9]+)</td><td>([0-9]+)</td><td>[0-9.]+</td>(?:<td[^>]*>[^<]*</td>){3}"
                   "<td>4</td><td[^>]*>[^<]*</td><td>([0-9.]+)</td><td>([0-9.]+)</td>")))
        << seasons;
    EXPECT_EQ(m[1], "8");
    // The two pages order their columns differently: the summary has wins, losses, draws and the
    // seasons page wins, draws, losses. That is why the indexes 2 and 3 cross over in the next
    // lines.
    EXPECT_EQ(m[2], total[1]);  // wins
    EXPECT_EQ(m[3], total[3]);  // draws
    EXPECT_EQ(m[4], total[2]);  // losses
    EXPECT_EQ(m[5], total[4]);  // average scored
    EXPECT_EQ(m[6], total[5]);  // average conceded
    // The two years split at the turn of the year; 2024 rises from 135 (Open Kraków) to 140
    // (Pusty), Liga without a rating between them; the best win is over Jan Kot (125), the
    // walkover over him and the win over unrated Ewa left out.
    EXPECT_NE(seasons.find("<tr><td>2023</td><td>3</td><td>2</td><td>1</td><td>0</td>"
                           "<td>83.33</td><td>130</td><td>130</td><td data-v=\"0\">0</td>"
                           "<td>1</td><td class=\"t\" data-v=\"-1e300\"></td>"),
              std::string::npos)
        << seasons;
    // A draw counts as half a win in the percentage: 2023 has 2.5 out of 3, which is 83.33, and
    // 2024 has 2 out of 5, which is 40.00.
    EXPECT_NE(seasons.find("<tr><td>2024</td><td>5</td><td>2</td><td>0</td><td>3</td>"
                           "<td>40.00</td><td>135</td><td>140</td><td data-v=\"5\">+5</td>"
                           "<td>3</td><td class=\"t\" data-v=\"125\">Jan Kot (125)</td>"),
              std::string::npos)
        << seasons;
}

TEST(Profile, NumbersAgreeWithTheData) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const SectionData data = GatherSection(player);
    const Profile profile = ProfileOf(data);
    // Ratings by date: 130, 135, (Liga none), 140.
    ASSERT_TRUE(profile.currentRating && profile.highestRating);
    EXPECT_EQ(profile.currentRating->value, 140);
    EXPECT_EQ(profile.highestRating->value, 140);
    // Pusty gives both the current and the highest rating though nobody was played there, so a
    // rating counts without games.
    EXPECT_EQ(profile.highestRating->tour->name, "Pusty");
    EXPECT_EQ(profile.ratings, (std::vector<double>{130, 135, 140}));
    // Every game, walkovers too, as the summary's total row counts them.
    TourTally total;
    // Adds up the tournaments in file order, which makes no difference to a sum, and so checks the
    // tally by a path that does not go through the section data.
    for (const Tour_& tour : player.tours) total.AddCounts(TallyOf(tour));
    EXPECT_EQ(profile.tally.games(), 8);
    EXPECT_EQ(profile.tally.wins, total.wins);
    EXPECT_EQ(profile.tally.draws, total.draws);
    EXPECT_EQ(profile.tally.losses, total.losses);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ((std::tuple{total.wins, total.draws, total.losses}), (std::tuple{4, 1, 3}));
    // The last three games were lost (Open's third round, both of Liga's).
    EXPECT_EQ(profile.runOutcome, Outcome::loss);
    EXPECT_EQ(profile.runLength, 3u);
    ASSERT_TRUE(profile.lastTour);
    EXPECT_EQ(profile.lastTour->name, "Pusty");
    // The last tournament has no games, so there is a tournament to show but no ranking worked out
    // from it.
    EXPECT_FALSE(profile.lastTourRanking);
    ASSERT_TRUE(profile.bestTour);
    EXPECT_EQ(Cp1250ToUtf8(profile.bestTour->tour->name), "Puchar Śląska");
    // The ranking is (140 + 170 + 50) / 3 = 120, ahead of Open's 106.67 and Liga's 80.
    EXPECT_EQ(profile.bestTour->value, 120);
    ASSERT_TRUE(profile.rival);
    EXPECT_EQ(Cp1250ToUtf8(profile.rival->name), "Anna Źdźbło");

    const std::string index = ExtrasIndexPage(data, dates);
    // The same numbers as they reach the reader. The percentage is (4 + 0.5) / 8 = 56.25, the
    // smaller line under the last tournament shows its rating of 140 because it has no ranking
    // from games, and the link to the rival drops the Polish marks from the name.
    for (const char* shown :
         {"<dt>ranking</dt><dd>140<br><small>najwyższy 140 (1.03.2024)",
          "<dt>partie</dt><dd>8<br><small>wygrane 4, remisy 1, przegrane 3</small>",
          "<dt>procent</dt><dd>56.25%</dd>", "<dt>obecna seria</dt><dd>przegrana: 3 z rzędu</dd>",
          "<dt>ostatni turniej</dt><dd>Pusty (1.03.2024)<br><small>ranking 140</small>",
          "<dt>najlepszy turniej</dt><dd>Puchar Śląska (30.12.2023)<br><small>ranking "
          "turniejowy 120.00</small>",
          "<dt>najczęstszy rywal</dt><dd><a href=\"../players/AnnaZdzblo.html\">Anna Źdźbło</a>"
          "<br><small>partie 3 (W 0, R 1, P 2)</small>"})
        EXPECT_NE(index.find(shown), std::string::npos) << shown << "\n" << index;
}

}  // namespace
}  // namespace rach::site
