// extras/punkty.html: a histogram of the small points of the player and of the opponents.

#include <algorithm>
#include <cmath>

#include "model/walkover.h"
#include "site/extras.h"
#include "site/extras_html.h"

namespace rach::site {

namespace {

// Edges of the plot inside the 760 by 340 viewBox; y grows downwards in SVG, so kTop is the
// smaller number. Histogram repeats them as text in its grid and axis lines, and both have to
// change together.
constexpr double kLeft = 50;
constexpr double kRight = 740;
constexpr double kTop = 30;
constexpr double kBottom = 280;

// Floor division: a negative score falls into the bin below zero.
std::int64_t BinOf(std::int64_t value, std::int64_t width) {
    // C++ division cuts towards zero, so -5 / 10 is 0 and has to be lowered to bin -1. An exact
    // -20 / 10 is already -2 and stays. The width must be positive.
    const std::int64_t q = value / width;
    return (value % width != 0 && value < 0) ? q - 1 : q;
}

// Both bounds belong to the bin, hence the minus one: with low 0 and width 10, bin 1 reads
// "10–19".
std::string BinLabel(const PointBins& bins, std::size_t i) {
    const std::int64_t low = bins.low + static_cast<std::int64_t>(i) * bins.width;
    return Num(low) + "–" + Num(low + bins.width - 1);
}

// Needs at least one bin, since the slot width divides by their number; PointsPage calls it only
// then. Both vectors have the same length, so one index serves the two.
std::string Histogram(const PointBins& bins) {
    std::int64_t most = 0;
    for (std::size_t i = 0; i < bins.player.size(); ++i)
        most = std::max({most, bins.player[i], bins.opponents[i]});
    // The least step of 1 keeps the ticks whole, as they count games: a highest bar of 2 gives 0,
    // 1 and 2 rather than fractions that would be rounded to repeated labels.
    const std::vector<double> ticks = NiceTicks(0, static_cast<double>(most), 5, 1);
    // Bottom is given as the start and top as the end, which turns the axis over: a count of 0
    // lies at 280, the last tick at 30.
    const Scale y{0, ticks.back(), kBottom, kTop};
    const double slot = (kRight - kLeft) / static_cast<double>(bins.player.size());
    // Two bars of 0.4 start at 0.1 and 0.5 of the slot, so a pair touches in the middle and leaves
    // a tenth free on each side.
    const double bar = slot * 0.4;

    std::string svg =
        "<svg class=\"chart\" id=\"points-chart\" viewBox=\"0 0 760 340\" role=\"img\" "
        "xmlns=\"http://www.w3.org/2000/svg\"><title>Rozkład punktów</title>\n";
    for (double tick : ticks) {
        const std::string at = Fixed2(y(tick));
        svg += "<line class=\"grid\" x1=\"50.00\" y1=\"" + at + "\" x2=\"740.00\" y2=\"" + at +
               "\"/>\n<text x=\"44.00\" y=\"" + Fixed2(y(tick) + 4) + "\" text-anchor=\"end\">" +
               Num(static_cast<std::int64_t>(std::llround(tick))) + "</text>\n";
    }
    // Thins the labels to twelve at most: 11 bins give 1 and all are labelled, 24 bins give 3 and
    // every third one is.
    const std::size_t every = bins.player.size() / 12 + 1;
    for (std::size_t i = 0; i < bins.player.size(); ++i) {
        const double x = kLeft + slot * static_cast<double>(i);
        const std::string label = BinLabel(bins, i);
        const struct {
            const char* cls;
            std::int64_t count;
            double at;
            const char* who;
        } bars[] = {{"s1", bins.player[i], x + slot * 0.1, "zawodnik"},
                    {"s2", bins.opponents[i], x + slot * 0.5, "rywale"}};
        for (const auto& b : bars) {
            // A rect is placed by its upper edge, so the bar starts at the height of its count and
            // reaches down to kBottom.
            const double top = y(static_cast<double>(b.count));
            svg += "<rect class=\"";
            svg += b.cls;
            svg += "\" x=\"" + Fixed2(b.at) + "\" y=\"" + Fixed2(top) + "\" width=\"" +
                   Fixed2(bar) + "\" height=\"" + Fixed2(kBottom - top) + "\"><title>";
            svg += b.who;
            svg += ", " + label + ": " + Num(b.count) + "</title></rect>\n";
        }
        if (i % every == 0)
            svg += "<text x=\"" + Fixed2(x + slot / 2) + "\" y=\"296.00\" text-anchor=\"middle\">" +
                   Num(bins.low + static_cast<std::int64_t>(i) * bins.width) + "</text>\n";
    }
    // After the turn by -90 degrees the text's x runs up the picture, so -155 is the middle
    // between 30 and 280.
    svg +=
        "<line class=\"axis\" x1=\"50.00\" y1=\"280.00\" x2=\"740.00\" y2=\"280.00\"/>\n"
        "<line class=\"axis\" x1=\"50.00\" y1=\"30.00\" x2=\"50.00\" y2=\"280.00\"/>\n"
        "<text x=\"395.00\" y=\"328.00\" text-anchor=\"middle\">małe punkty (początek "
        "przedziału)</text>\n"
        "<text transform=\"rotate(-90)\" x=\"-155.00\" y=\"14\" "
        "text-anchor=\"middle\">partie</text>\n"
        "<rect class=\"s1\" x=\"70\" y=\"8\" width=\"12\" height=\"12\"/>"
        "<text x=\"88.00\" y=\"18.00\" text-anchor=\"start\">zawodnik</text>\n"
        "<rect class=\"s2\" x=\"180\" y=\"8\" width=\"12\" height=\"12\"/>"
        "<text x=\"198.00\" y=\"18.00\" text-anchor=\"start\">rywale</text>\n"
        "</svg>\n";
    return svg;
}

}  // namespace

// Gathers the scores and their extremes first, because the width depends on the whole range, and
// counts afterwards. Player and opponents share one range and width, so their bars can be compared
// bin by bin.
PointBins PointBinsOf(const Player_& player) {
    std::vector<std::int64_t> scores, opponentScores;
    std::int64_t low = 0, high = 0;
    bool any = false;
    for (const Tour_& tour : player.tours) {
        for (const Game_& game : tour.games) {
            if (IsWalkover(game)) continue;
            for (std::int64_t value :
                 {std::int64_t{game.score}, std::int64_t{game.opponentScore}}) {
                // The first score sets both bounds; starting from 0 would add empty bins below a
                // player whose scores are all high.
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
    if (scores.empty()) return bins;
    // 10, 20, 25, 50, 100, 200, 250, 500, ...: round bounds at every scale.
    for (std::int64_t power = 1;; power *= 10) {
        // Widths are tried in rising order, so the first that fits is the narrowest. The break
        // below leaves only this inner loop, which is why the same test is repeated after it to
        // end the outer one.
        for (std::int64_t factor : {10, 20, 25, 50}) {
            bins.width = factor * power;
            // Counted by bin numbers, not by dividing the range: 95 to 430 with width 50 runs from
            // bin 1 to bin 8, which makes 8, and even 9 and 10 need two bins of width 10.
            if (BinOf(high, bins.width) - BinOf(low, bins.width) + 1 <=
                static_cast<std::int64_t>(kMaxPointBins))
                break;
        }
        if (BinOf(high, bins.width) - BinOf(low, bins.width) + 1 <=
            static_cast<std::int64_t>(kMaxPointBins))
            break;
    }
    const std::int64_t first = BinOf(low, bins.width);
    // A multiple of the width, so it may lie below the lowest score: 95 with width 50 starts at
    // 50.
    bins.low = first * bins.width;
    const auto count = static_cast<std::size_t>(BinOf(high, bins.width) - first + 1);
    bins.player.assign(count, 0);
    bins.opponents.assign(count, 0);
    // Subtracting first turns a bin number into an index. Low and high were taken over both lists,
    // so no score falls outside the count.
    for (std::int64_t value : scores)
        ++bins.player[static_cast<std::size_t>(BinOf(value, bins.width) - first)];
    for (std::int64_t value : opponentScores)
        ++bins.opponents[static_cast<std::size_t>(BinOf(value, bins.width) - first)];
    return bins;
}

std::string PointsPage(const Player_& player) {
    const PointBins bins = PointBinsOf(player);
    std::string body =
        "<p class=\"note\">Małe punkty zawodnika i rywali w każdej partii, bez "
        "walkowerów.";
    if (bins.width > 0)
        body += " Przedziały po " + Num(bins.width) + " punktów, od " + Num(bins.low) + ".";
    body += "</p>\n";
    if (bins.player.empty())
        body += "<p>Brak partii.</p>\n";
    else
        body += Histogram(bins);
    body += "<div class=\"wide\"><table class=\"sortable\">\n";
    body += HeaderRow({"małe punkty", "zawodnik (partie)", "rywale (partie)"});
    body += "<tbody>\n";
    // The lower bound is the sort key, because a label such as "100–119" is no number and would
    // sort as text before "20–39". Without bins the table keeps just its headings.
    for (std::size_t i = 0; i < bins.player.size(); ++i)
        body += "<tr>" +
                Cell(BinLabel(bins, i), Num(bins.low + static_cast<std::int64_t>(i) * bins.width)) +
                NumCell(bins.player[i]) + NumCell(bins.opponents[i]) + "</tr>\n";
    body += "</tbody></table></div>\n";
    return ExtrasPage(player, "punkty.html", "Rozkład punktów", body);
}

}  // namespace rach::site
