// extras/ranking.html: the player's rating and the summary's tournament ranking over time, a
// chart and the same values in a table.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_chart.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// A chart of a single day spreads that many days to each side.
constexpr double kLoneDaySpread = 30;
// Limits the span of years divided by the step, not the lines themselves: a span of 40 years at
// step 1 can still draw 41 lines.
constexpr int kMaxYearLines = 40;

// What the drawing steps share for one frame: both scales and the ticks. The frame is borrowed and
// must outlive the plot; the steps follow the pointer without a test, so a Plot should come from
// PlotOf.
struct Plot {
    const ChartFrame* frame = nullptr;
    Scale x;
    Scale y;
    std::vector<double> valueTicks;
};

// Drops the time of day, so a point lies on a whole day both when the range is found and when it
// is drawn.
double Day(const RatingPoint& point) { return std::floor(point.tour->date); }

// Both series share one pair of axes, so the range is taken over the two together. At least one of
// them must have a point; RatingPage returns before drawing when both are empty.
Plot PlotOf(const RatingSeries& series, const ChartFrame& frame) {
    double firstDate = 0, lastDate = 0, low = 0, high = 0;
    bool any = false;
    for (const auto* points : {&series.rating, &series.ranking}) {
        for (const RatingPoint& point : *points) {
            // The first point sets all four limits. Starting from the zeros above would stretch
            // the axes down to 0.
            if (!any) {
                firstDate = lastDate = Day(point);
                low = high = point.value;
                any = true;
            }
            firstDate = std::min(firstDate, Day(point));
            lastDate = std::max(lastDate, Day(point));
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    // One day alone would give an x range of no width. A lone day 45000 becomes 44970 to 45030,
    // which puts its points in the middle.
    if (lastDate == firstDate) {
        firstDate -= kLoneDaySpread;
        lastDate += kLoneDaySpread;
    }
    Plot plot;
    plot.frame = &frame;
    plot.valueTicks = NiceTicks(low, high, frame.wantedTicks);
    plot.x = Scale{firstDate, lastDate, frame.left, frame.right};
    // The y scale runs from the first tick to the last, not from low to high, so the outer grid
    // lines lie on the plot's edges. Bottom comes before top because SVG's y grows downwards while
    // ratings grow upwards.
    plot.y = Scale{plot.valueTicks.front(), plot.valueTicks.back(), frame.bottom, frame.top};
    return plot;
}

void AppendValueAxis(Svg& svg, const Plot& plot) {
    const ChartFrame& f = *plot.frame;
    for (double tick : plot.valueTicks) {
        const double y = plot.y(tick);
        svg.Line("grid", f.left, y, f.right, y);
        svg.Text(f.left - kValueLabelGap, y + f.font / 3, "end", IntToStr(std::llround(tick)));
    }
}

// A line at each 1 January, labelled with its year where the label keeps clear of the others,
// of the value labels and of the frame's edge; the year the chart starts in at the left edge where
// it fits.
void AppendYearAxis(Svg& svg, const Plot& plot) {
    const ChartFrame& f = *plot.frame;
    const double labelY = f.bottom + f.font + 4;
    const double gap = f.font / 2;
    const int firstYear = DecodeDate(plot.x.from).year;
    const int lastYear = DecodeDate(plot.x.to).year;
    // Over many decades a line every year would hide the chart: every 2nd, 5th, 10th, ... year.
    int every = 1;
    for (int factor = 1; (lastYear - firstYear) / every > kMaxYearLines; factor *= 10) {
        for (int step : {1, 2, 5}) {
            every = step * factor;
            if ((lastYear - firstYear) / every <= kMaxYearLines) break;
        }
    }
    LabelRow row(f);
    std::vector<std::pair<double, std::string>> labels;  // kept, left to right
    for (int year = firstYear; year <= lastYear; ++year) {
        if (year % every != 0) continue;
        const std::optional<DateTime> day = EncodeDate(year, 1, 1);
        if (!day || *day < plot.x.from || *day > plot.x.to) continue;
        const double x = plot.x(*day);
        svg.Line("grid", x, f.top, x, f.bottom);
        std::string label = IntToStr(year);
        const double half = LabelWidth(label.size(), f.font) / 2;
        if (x + half > f.width || !row.Take(x - half, x + half)) continue;
        labels.emplace_back(x, std::move(label));
    }
    const std::string start = IntToStr(firstYear);
    const double firstKeptLeft =
        labels.empty()
            ? 1e300
            : labels.front().first - LabelWidth(labels.front().second.size(), f.font) / 2;
    if (f.left + LabelWidth(start.size(), f.font) + gap <= firstKeptLeft &&
        EncodeDate(firstYear, 1, 1) != std::optional<DateTime>(plot.x.from))
        svg.Text(f.left, labelY, "start", start);
    for (const auto& [x, label] : labels) svg.Text(x, labelY, "middle", label);
    svg.Line("axis", f.left, f.bottom, f.right, f.bottom);
    svg.Line("axis", f.left, f.top, f.left, f.bottom);
}

// The player's rating is a whole number and is shown as one; the tournament ranking is an average
// and keeps two decimals. The name goes through DataText, as the text is written raw into the SVG.
std::string PointTitle(const RatingPoint& point, bool whole, const RegionalDates& dates) {
    return "<title>" + DataText(point.tour->name) + ", " + DateText(dates, point.tour->date) +
           ": " + (whole ? IntToStr(std::llround(point.value)) : FixedTwoDecimals(point.value)) +
           "</title>";
}

// Marks (and the values a tap shows) for at most that many points of a series: more would
// cover one another on any screen and make the page too heavy for a phone; the line passes
// through every point, and the table lists them all.
constexpr std::size_t kMaxMarkedPoints = 250;

bool Marked(const RatingSeries& series) {
    return series.rating.size() <= kMaxMarkedPoints && series.ranking.size() <= kMaxMarkedPoints;
}

// The highest and the lowest rating, the earliest of equal ones; none when all are equal or
// there is one.
std::optional<std::pair<RatingPoint, RatingPoint>> Peaks(const std::vector<RatingPoint>& rating) {
    if (rating.size() < 2) return std::nullopt;
    Earliest<RatingPoint, double> high;
    Earliest<RatingPoint, double, std::less<>> low;
    for (const RatingPoint& point : rating) {
        high.Offer(point, point.value);
        low.Offer(point, point.value);
    }
    if (low.kept()->value == high.kept()->value) return std::nullopt;
    return std::pair(*high.kept(), *low.kept());
}

// The player's rating as a broad line with dots, the tournament ranking as a thin dashed line
// with squares on top of it: where the two coincide both stay visible.
void AppendSeries(Svg& svg, const Plot& plot, const std::vector<RatingPoint>& points, bool rating,
                  bool marked, const RegionalDates& dates) {
    if (points.empty()) return;
    const std::string_view cls = rating ? "s1" : "s2";
    std::string text = "<polyline class=\"";
    text += cls;
    text += "\" points=\"";
    for (const RatingPoint& point : points) {
        if (&point != &points.front()) text += ' ';
        text += FixedTwoDecimals(plot.x(Day(point))) + "," + FixedTwoDecimals(plot.y(point.value));
    }
    text += "\"/>\n";
    for (const RatingPoint& point : points) {
        if (!marked) break;
        const double x = plot.x(Day(point)), y = plot.y(point.value);
        if (rating) {
            text += "<circle class=\"s1\" cx=\"" + FixedTwoDecimals(x) + "\" cy=\"" +
                    FixedTwoDecimals(y) + "\" r=\"4.5\">";
        } else {
            text += "<rect class=\"s2\" x=\"" + FixedTwoDecimals(x - 3) + "\" y=\"" +
                    FixedTwoDecimals(y - 3) + "\" width=\"6\" height=\"6\">";
        }
        text += PointTitle(point, rating, dates);
        text += rating ? "</circle>\n" : "</rect>\n";
    }
    svg.Raw(text);
}

// A ring and a label at the highest and the lowest rating (the earliest of equal ones).
void AppendPeaks(Svg& svg, const Plot& plot, const std::pair<RatingPoint, RatingPoint>& peaks) {
    const ChartFrame& f = *plot.frame;
    const struct {
        const RatingPoint& point;
        const char* word;
        bool above;
    } marks[] = {{peaks.first, "najwyższy ", true}, {peaks.second, "najniższy ", false}};
    for (const auto& mark : marks) {
        const double x = plot.x(Day(mark.point)), y = plot.y(mark.point.value);
        svg.Raw("<circle class=\"mark\" cx=\"" + FixedTwoDecimals(x) + "\" cy=\"" +
                FixedTwoDecimals(y) + "\" r=\"8\"/>\n");
        const std::string label = mark.word + IntToStr(std::llround(mark.point.value));
        const double half = LabelWidth(label.size(), f.font) / 2;
        const double at = std::clamp(x, f.left + half, f.right - half);
        double labelY = mark.above ? y - 12 : y + 12 + f.font;
        if (labelY - f.font < 0) labelY = y + 12 + f.font;
        if (labelY > f.bottom - 2) labelY = y - 12;
        svg.Text(at, labelY, "middle", label, "peak");
    }
}

std::string Drawing(const RatingSeries& series, const ChartFrame& frame,
                    const RegionalDates& dates) {
    const Plot plot = PlotOf(series, frame);
    Svg svg(frame, std::string("ranking-") + std::string(frame.variant), "Ranking w czasie");
    AppendValueAxis(svg, plot);
    AppendYearAxis(svg, plot);
    AppendSeries(svg, plot, series.ranking, false, Marked(series), dates);
    AppendSeries(svg, plot, series.rating, true, Marked(series), dates);
    if (const auto peaks = Peaks(series.rating)) AppendPeaks(svg, plot, *peaks);
    return svg.Finish();
}

std::string Chart(const RatingSeries& series, const RegionalDates& dates) {
    // The legend names only the lines that are drawn.
    std::string legend;
    if (!series.rating.empty())
        legend += "<span class=\"item\"><i class=\"key k1\"></i>ranking zawodnika</span>";
    if (!series.ranking.empty())
        legend +=
            "<span class=\"item\"><i class=\"key k2\"></i>ranking turniejowy "
            "(podsumowanie)</span>";
    return ChartBox(legend, Drawing(series, kWideChart, dates),
                    Drawing(series, kNarrowChart, dates), Marked(series));
}

}  // namespace

// A tournament may add a point to both series, to one or to neither, so the two can differ in
// length and must not be matched by index. Points keep the order of data.tours, on which ProfileOf
// relies when it takes the last as current, and point to its tournaments without owning them.
RatingSeries RatingSeriesOf(const SectionData& data) {
    RatingSeries series;
    for (const Tour_* tour : data.tours) {
        if (IsRated(tour->rank)) series.rating.push_back({tour, static_cast<double>(tour->rank)});
        if (const std::optional<double> ranking = TourRanking(TallyOf(*tour)))
            series.ranking.push_back({tour, *ranking});
    }
    return series;
}

std::string RatingPage(const SectionData& data, const RegionalDates& dates) {
    const RatingSeries series = RatingSeriesOf(data);
    std::string body =
        "<p class=\"note\">Turnieje według dat. Ranking zawodnika: ranking wpisany przy turnieju "
        "(liczy się tylko ranking większy od 0; turnieje bez niego pominięte); zmiana: od "
        "poprzedniego turnieju z rankingiem. Ranking turniejowy: jak w podsumowaniu turniejów, "
        "średnio na partię ranking rywala, 50 więcej za wygraną i 50 mniej za przegraną.</p>\n";
    if (series.rating.empty() && series.ranking.empty()) {
        body += "<p class=\"empty\">Brak turniejów z rankingiem lub partiami.</p>\n";
        return ExtrasPage(*data.player, "ranking.html", "Ranking w czasie", body);
    }
    body += Chart(series, dates);

    std::string rows;
    std::optional<std::int32_t> previous;
    for (const Tour_* tour : data.tours) {
        const std::optional<double> ranking = TourRanking(TallyOf(*tour));
        const bool rated = IsRated(tour->rank);
        if (!rated && !ranking) continue;
        rows += "<tr>" + TextCell(DataText(tour->name));
        rows += Cell(DateText(dates, tour->date), FixedTwoDecimals(tour->date));
        if (rated) {
            rows += NumCell(tour->rank);
            if (previous) {
                const std::int64_t change = std::int64_t{tour->rank} - *previous;
                rows += Cell(SignedText(change), IntToStr(change));
            } else {
                rows += Cell("", kNoValueKey);
            }
            previous = tour->rank;
        } else {
            rows += Cell("", kNoValueKey) + Cell("", kNoValueKey);
        }
        rows += ranking ? Cell(FixedTwoDecimals(*ranking)) : Cell("", kNoValueKey);
        rows += "</tr>\n";
    }
    const std::string head = HeaderRow(
        {TextHeading("turniej"), "data", "ranking zawodnika", "zmiana", "ranking turniejowy"});
    body += Table(
        {.id = "ranking", .name = "ranking w kolejnych turniejach", .head = head, .rows = rows});
    return ExtrasPage(*data.player, "ranking.html", "Ranking w czasie", body);
}

}  // namespace rach::site
