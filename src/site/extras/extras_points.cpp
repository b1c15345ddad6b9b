// extras/punkty.html: a histogram of the small points of the player and of the opponents.

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_chart.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// Floor division: a negative score falls into the bin below zero.
std::int64_t BinOf(std::int64_t value, std::int64_t width) {
    // C++ division rounds toward zero, so a negative value with a remainder needs one less: with
    // width 10, -5 gives 0 and is corrected to -1, while -10 divides evenly and stays -1. The
    // width must be positive.
    const std::int64_t q = value / width;
    return (value % width != 0 && value < 0) ? q - 1 : q;
}

// The lower bound of bin i, itself part of the bin: with low -50 and width 50, bin 2 starts at 50.
std::int64_t BinLow(const PointBins& bins, std::size_t i) {
    return bins.low + static_cast<std::int64_t>(i) * bins.width;
}

// Both numbers belong to the bin, hence the 1 taken off: a bin from 100 with width 50 reads 100 to
// 149, and the next one starts at 150.
std::string BinLabel(const PointBins& bins, std::size_t i) {
    // As the rating bands write theirs: a dash between two numbers may read as a minus.
    return IntToStr(BinLow(bins, i)) + " … " + IntToStr(BinLow(bins, i) + bins.width - 1);
}

// Draws two bars side by side for each bin, the player's and the opponents'. There must be at
// least one bin, as the plot's width is divided by their number; PointsPage checks that before the
// call.
std::string Histogram(const PointBins& bins, const ChartFrame& f) {
    // One maximum over both series, so that their bars share a scale and can be compared by
    // height.
    std::int64_t most = 0;
    for (std::size_t i = 0; i < bins.player.size(); ++i)
        most = std::max({most, bins.player[i], bins.opponents[i]});
    const std::vector<double> ticks = NiceTicks(0, static_cast<double>(most), f.wantedTicks);
    // The scale starts at 0 to keep bar heights proportional to the counts. It runs from the
    // frame's bottom to its top because y grows downwards in SVG.
    const Scale y{0, ticks.back(), f.bottom, f.top};
    const double slot = (f.right - f.left) / static_cast<double>(bins.player.size());
    // Each bar takes 0.4 of the slot. They start at 0.1 and 0.5 of it, so they touch in the middle
    // and leave 0.1 free at each side, which makes a gap of 0.2 between neighbouring bins.
    const double bar = slot * 0.4;

    Svg svg(f, std::string("points-") + std::string(f.variant), "Rozkład punktów");
    for (double tick : ticks) {
        svg.Line("grid", f.left, y(tick), f.right, y(tick));
        svg.Text(f.left - kValueLabelGap, y(tick) + f.font / 3, "end",
                 IntToStr(std::llround(tick)));
    }
    LabelRow labels(f);
    for (std::size_t i = 0; i < bins.player.size(); ++i) {
        const double x = f.left + slot * static_cast<double>(i);
        const std::string label = BinLabel(bins, i);
        const struct {
            const char* cls;
            std::int64_t count;
            double at;
            const char* who;
        } bars[] = {{"s1", bins.player[i], x + slot * 0.1, "zawodnik"},
                    {"s2", bins.opponents[i], x + slot * 0.5, "rywale"}};
        std::string text;
        for (const auto& b : bars) {
            // A rectangle is placed by its upper edge and reaches down to the axis; a count of 0
            // gives a height of 0.
            const double top = y(static_cast<double>(b.count));
            text += "<rect class=\"";
            text += b.cls;
            text += "\" x=\"" + FixedTwoDecimals(b.at) + "\" y=\"" + FixedTwoDecimals(top) +
                    "\" width=\"" + FixedTwoDecimals(bar) + "\" height=\"" +
                    FixedTwoDecimals(f.bottom - top) + "\"><title>";
            // The title carries the full range and the count, since the axis shows only where a
            // bin starts and may leave some labels out.
            text += b.who;
            text += ", " + label + ": " + IntToStr(b.count) + "</title></rect>\n";
        }
        svg.Raw(text);
        const std::string start = IntToStr(BinLow(bins, i));
        const double middle = x + slot / 2, half = LabelWidth(start.size(), f.font) / 2;
        // The frame's edge is tested first, so a label that would run past it never asks for a
        // place in the row.
        if (middle + half <= f.width && labels.Take(middle - half, middle + half))
            svg.Text(middle, f.bottom + f.font + 4, "middle", start);
    }
    svg.Line("axis", f.left, f.bottom, f.right, f.bottom);
    svg.Line("axis", f.left, f.top, f.left, f.bottom);
    return svg.Finish();
}

}  // namespace

// Works in two passes: the first collects the scores and their range, the second counts them once
// the bin width is known. The width is the smallest in the series that covers the range with at
// most kMaxPointBins bins.
PointBins PointBinsOf(const Player_& player) {
    std::vector<std::int64_t> scores, opponentScores;
    std::int64_t low = 0, high = 0;
    bool any = false;
    for (const Tour_& tour : player.tours) {
        for (const Game_& game : tour.games) {
            // Skipped before the range is updated, so a walkover can neither stretch the bins nor
            // be counted.
            if (IsWalkover(game)) continue;
            // Both sides' scores widen one common range, because both histograms use the same
            // bins.
            for (std::int64_t value :
                 {std::int64_t{game.score}, std::int64_t{game.opponentScore}}) {
                // The first value sets both ends. Starting from 0 instead would pull the range
                // down to 0 even when the scores lie between 300 and 450.
                if (!any) low = high = value;
                any = true;
                low = std::min(low, value);
                high = std::max(high, value);
            }
            scores.push_back(game.score);
            opponentScores.push_back(game.opponentScore);
        }
    }
    PointBins bins;
    // Without games the range would still be 0 to 0 and give one bin with no counts; returning
    // here leaves the vectors empty, which PointsPage takes as nothing to draw.
    if (scores.empty()) return bins;
    // 10, 20, 25, 50, 100, 200, 250, 500, ...: round bounds at every scale.
    for (std::int64_t power = 1;; power *= 10) {
        for (std::int64_t factor : {10, 20, 25, 50}) {
            bins.width = factor * power;
            // Both end bins count, hence the 1 added: scores from 180 to 520 need bins 18 to 52 at
            // width 10, which is 35, but only bins 3 to 10 at width 50, which is 8.
            if (BinOf(high, bins.width) - BinOf(low, bins.width) + 1 <=
                static_cast<std::int64_t>(kMaxPointBins))
                break;
        }
        // The break above leaves only the inner loop, so the same test is repeated to end the
        // outer one before the power grows.
        if (BinOf(high, bins.width) - BinOf(low, bins.width) + 1 <=
            static_cast<std::int64_t>(kMaxPointBins))
            break;
    }
    // The number of the lowest bin may be negative: a low of -5 with width 50 gives -1, and the
    // bins then start at -50.
    const std::int64_t first = BinOf(low, bins.width);
    bins.low = first * bins.width;
    const auto count = static_cast<std::size_t>(BinOf(high, bins.width) - first + 1);
    bins.player.assign(count, 0);
    bins.opponents.assign(count, 0);
    // Subtracting the first bin's number turns a bin number into an index from 0: when the first
    // is -1, a score of 20 at width 50 is in bin 0 and is counted at index 1.
    for (std::int64_t value : scores)
        ++bins.player[static_cast<std::size_t>(BinOf(value, bins.width) - first)];
    for (std::int64_t value : opponentScores)
        ++bins.opponents[static_cast<std::size_t>(BinOf(value, bins.width) - first)];
    return bins;
}

std::string PointsPage(const SectionData& data) {
    const PointBins bins = PointBinsOf(*data.player);
    std::string body =
        "<p class=\"note\">Małe punkty zawodnika i rywali w każdej partii, bez "
        "walkowerów.";
    // The sentence about the bins is left out when there was no game to set a width.
    if (bins.width > 0)
        body += " Przedziały po " + IntToStr(bins.width) + " punktów, od " + IntToStr(bins.low) +
                "; pod wykresem początki przedziałów.";
    body += "</p>\n";
    std::string rows;
    for (std::size_t i = 0; i < bins.player.size(); ++i)
        rows += "<tr>" + Cell(BinLabel(bins, i), IntToStr(BinLow(bins, i))) +
                NumCell(bins.player[i]) + NumCell(bins.opponents[i]) + "</tr>\n";
    if (!bins.player.empty())
        body += ChartBox(
            "<span class=\"item\"><i class=\"key b1\"></i>zawodnik</span><span "
            "class=\"item\"><i class=\"key b2\"></i>rywale</span>",
            Histogram(bins, kWideChart), Histogram(bins, kNarrowChart));
    // The table is added even without rows, unlike the chart.
    body += Table({.id = "points",
                   .name = "rozkład małych punktów",
                   .head = HeaderRow({"małe punkty", "zawodnik (partie)", "rywale (partie)"}),
                   .rows = rows});
    return ExtrasPage(*data.player, "punkty.html", "Rozkład punktów", body);
}

}  // namespace rach::site
