// extras/ranking.html: the player's rating and the summary's tournament ranking over time, a
// chart and the same values in a table.

#include <algorithm>
#include <cmath>

#include "site/extras.h"
#include "site/extras_html.h"
#include "site/tour_summary.h"

namespace rach::site {

namespace {

constexpr double kWidth = 760;
constexpr double kHeight = 340;
// Edges of the plot in the 760 by 340 viewBox that Chart writes as text. The strip left of kLeft
// holds the value labels, the one below kBottom the years and the axis title.
constexpr double kLeft = 60;
constexpr double kRight = 740;
constexpr double kTop = 20;
constexpr double kBottom = 290;
// A chart of a single day spreads that many days to each side.
constexpr double kLoneDaySpread = 30;
constexpr int kMaxYearLabels = 12;
// Picture units kept free at the left edge for the label of the starting year, so that it doesn't
// run into the first 1 January label.
constexpr double kYearLabelRoom = 40;

// The one set of scales that axes and series are drawn with, so a point and its grid line agree.
// The y scale ends exactly at the first and last of valueTicks.
struct Plot {
    Scale x;
    Scale y;
    std::vector<double> valueTicks;
};

// Takes the extremes over both series, as they share one picture. RatingPage asks for a chart only
// when at least one of them has a point, so the starting zeros are replaced.
Plot PlotOf(const RatingSeries& series) {
    double firstDate = 0, lastDate = 0, low = 0, high = 0;
    bool any = false;
    for (const auto* points : {&series.rating, &series.ranking}) {
        for (const RatingPoint& point : *points) {
            // Dropping the time of day puts tours of one day at the same x and lets the test for a
            // single day compare for equality.
            const double date = std::floor(point.tour->date);
            if (!any) {
                firstDate = lastDate = date;
                low = high = point.value;
                any = true;
            }
            firstDate = std::min(firstDate, date);
            lastDate = std::max(lastDate, date);
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    // Equal dates would make the x scale divide by zero. With the spread, a lone day 45000 gets
    // the range 44970 to 45030 and its points stand in the middle, at x 400.
    if (lastDate == firstDate) {
        firstDate -= kLoneDaySpread;
        lastDate += kLoneDaySpread;
    }
    Plot plot;
    // Values from 1480 to 1720 give a rough step of 40, rounded up to 50, and ticks from 1450 to
    // 1750; the y scale takes these ends, so the points stay within the grid.
    plot.valueTicks = NiceTicks(low, high, 6);
    plot.x = Scale{firstDate, lastDate, kLeft, kRight};
    plot.y = Scale{plot.valueTicks.front(), plot.valueTicks.back(), kBottom, kTop};
    return plot;
}

std::string Coordinate(double value) { return Fixed2(value); }

void AppendLine(std::string& svg, std::string_view cls, double x1, double y1, double x2,
                double y2) {
    svg += "<line class=\"";
    svg += cls;
    svg += "\" x1=\"" + Coordinate(x1) + "\" y1=\"" + Coordinate(y1) + "\" x2=\"" + Coordinate(x2) +
           "\" y2=\"" + Coordinate(y2) + "\"/>\n";
}

// The text is written as it stands, so it must already be fit for SVG; the callers here pass
// digits and fixed labels.
void AppendText(std::string& svg, double x, double y, std::string_view anchor,
                std::string_view text) {
    svg += "<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" text-anchor=\"";
    svg += anchor;
    svg += "\">";
    svg += text;
    svg += "</text>\n";
}

// Runs before the series, because SVG paints in document order and the grid would otherwise cross
// over the points.
void AppendAxes(std::string& svg, const Plot& plot) {
    for (double tick : plot.valueTicks) {
        // The label is set 4 units lower than its line, as y is the baseline of the digits and
        // they should stand level with it.
        const double y = plot.y(tick);
        AppendLine(svg, "grid", kLeft, y, kRight, y);
        AppendText(svg, kLeft - 6, y + 4, "end",
                   Num(static_cast<std::int64_t>(std::llround(tick))));
    }
    const int firstYear = DecodeDate(plot.x.from).year;
    const int lastYear = DecodeDate(plot.x.to).year;
    std::vector<std::pair<int, double>> years;  // year, its first day
    for (int year = firstYear; year <= lastYear; ++year) {
        // A year is marked only if its 1 January lies inside the chart: from March 2010 to May
        // 2012 that is 2011 and 2012. A date that can't be encoded is passed over.
        const std::optional<DateTime> day = EncodeDate(year, 1, 1);
        if (day && *day >= plot.x.from && *day <= plot.x.to) years.emplace_back(year, *day);
    }
    // Every year gets its line, but 30 years give 30 / 12 + 1 = 3, so just every third one is
    // labelled.
    const std::size_t every = years.size() / kMaxYearLabels + 1;
    for (std::size_t i = 0; i < years.size(); ++i) {
        const double x = plot.x(years[i].second);
        AppendLine(svg, "grid", x, kTop, x, kBottom);
        if (i % every == 0) AppendText(svg, x, kBottom + 16, "middle", Num(years[i].first));
    }
    // The year the chart starts in, unless its first day is marked near the left edge.
    if (years.empty() || plot.x(years.front().second) - kLeft > kYearLabelRoom)
        AppendText(svg, kLeft, kBottom + 16, "start", Num(firstYear));
    AppendLine(svg, "axis", kLeft, kBottom, kRight, kBottom);
    AppendLine(svg, "axis", kLeft, kTop, kLeft, kBottom);
    AppendText(svg, (kLeft + kRight) / 2, kHeight - 12, "middle", "rok (data turnieju)");
    // The turned text's x runs up the picture, so the negated mean of top and bottom centres it
    // along the axis.
    svg += "<text transform=\"rotate(-90)\" x=\"" + Coordinate(-(kTop + kBottom) / 2) +
           "\" y=\"14\" text-anchor=\"middle\">ranking</text>\n";
}

// The points are joined in the order given, which is that of player.tours; nothing sorts them
// here. With whole set the value is shown as an integer, which suits an entered rank, otherwise
// with two decimals.
void AppendSeries(std::string& svg, const Plot& plot, const std::vector<RatingPoint>& points,
                  std::string_view cls, bool whole, const RegionalDates& dates) {
    if (points.empty()) return;
    svg += "<polyline class=\"";
    svg += cls;
    svg += "\" points=\"";
    for (const RatingPoint& point : points) {
        // The loop variable refers into the vector, so comparing addresses finds the first point,
        // the one that needs no space before it.
        if (&point != &points.front()) svg += ' ';
        // Rounded down as in PlotOf; with its time of day, a tour on the last day would land past
        // the right edge.
        svg += Coordinate(plot.x(std::floor(point.tour->date))) + "," +
               Coordinate(plot.y(point.value));
    }
    svg += "\"/>\n";
    // A second pass, so that the circles lie over the line and carry their own tooltips.
    for (const RatingPoint& point : points) {
        svg += "<circle class=\"";
        svg += cls;
        svg += "\" cx=\"" + Coordinate(plot.x(std::floor(point.tour->date))) + "\" cy=\"" +
               Coordinate(plot.y(point.value)) + "\" r=\"3.5\"><title>" +
               DataText(point.tour->name) + ", " + DateText(dates, point.tour->date) + ": " +
               (whole ? Num(static_cast<std::int64_t>(point.value)) : Fixed2(point.value)) +
               "</title></circle>\n";
    }
}

void AppendLegend(std::string& svg) {
    svg += "<rect class=\"s1\" x=\"80\" y=\"8\" width=\"12\" height=\"4\"/>\n";
    AppendText(svg, 98, 14, "start", "ranking zawodnika");
    svg += "<rect class=\"s2\" x=\"240\" y=\"8\" width=\"12\" height=\"4\"/>\n";
    AppendText(svg, 258, 14, "start", "ranking turniejowy (podsumowanie)");
}

std::string Chart(const RatingSeries& series, const RegionalDates& dates) {
    const Plot plot = PlotOf(series);
    std::string svg =
        "<svg class=\"chart\" id=\"ranking-chart\" viewBox=\"0 0 760 340\" role=\"img\" "
        "xmlns=\"http://www.w3.org/2000/svg\"><title>Ranking w czasie</title>\n";
    AppendAxes(svg, plot);
    AppendSeries(svg, plot, series.rating, "s1", true, dates);
    AppendSeries(svg, plot, series.ranking, "s2", false, dates);
    AppendLegend(svg);
    svg += "</svg>\n";
    return svg;
}

}  // namespace

// The points keep the addresses of the tours, so the player must outlive the result. A tour may
// enter both series, one or neither: with rank 0 it can still have a tournament ranking.
RatingSeries RatingSeriesOf(const Player_& player) {
    RatingSeries series;
    for (const Tour_& tour : player.tours) {
        if (tour.rank > 0) series.rating.push_back({&tour, static_cast<double>(tour.rank)});
        if (const std::optional<double> ranking = TourRanking(TallyOf(tour)))
            series.ranking.push_back({&tour, *ranking});
    }
    return series;
}

std::string RatingPage(const Player_& player, const RegionalDates& dates) {
    const RatingSeries series = RatingSeriesOf(player);
    std::string body =
        "<p class=\"note\">Ranking zawodnika: ranking wpisany przy turnieju (turnieje bez "
        "rankingu pominięte). Ranking turniejowy: jak w podsumowaniu turniejów, średnio na partię "
        "ranking rywala, 50 więcej za wygraną i 50 mniej za przegraną.</p>\n";
    if (series.rating.empty() && series.ranking.empty())
        body += "<p>Brak turniejów z rankingiem lub partiami.</p>\n";
    else
        body += Chart(series, dates);

    body += "<div class=\"wide\"><table class=\"sortable\">\n";
    body += HeaderRow({"turniej", "data", "ranking zawodnika", "ranking turniejowy"});
    body += "<tbody>\n";
    // The conditions mirror those of RatingSeriesOf, so the table lists exactly the tours that
    // have a point in the chart. A change to one belongs in the other.
    for (const Tour_& tour : player.tours) {
        const std::optional<double> ranking = TourRanking(TallyOf(tour));
        if (tour.rank <= 0 && !ranking) continue;
        body += "<tr><td class=\"t\">" + DataText(tour.name) + "</td>";
        // The date's number is the key, since the short regional text need not sort by time.
        body += Cell(DateText(dates, tour.date), Fixed2(tour.date));
        // The key for a missing value is a number below any ranking, which keeps such rows
        // together at one end. An empty key would make the script fall back to comparing text.
        body += tour.rank > 0 ? NumCell(tour.rank) : Cell("", "-1e300");
        body += ranking ? Cell(Fixed2(*ranking)) : Cell("", "-1e300");
        body += "</tr>\n";
    }
    body += "</tbody></table></div>\n";
    return ExtrasPage(player, "ranking.html", "Ranking w czasie", body);
}

}  // namespace rach::site
