// The profile at the top of the section's index: what a player looks at first.

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// These two sizes are repeated as numbers in the viewBox text of Sparkline and must be changed
// together with it.
constexpr double kSparkWidth = 120;
constexpr double kSparkHeight = 30;

// A small line of the ratings in the order given, spaced evenly by position and not by date. Fewer
// than two ratings give no line, which also keeps the division by size minus one from being a
// division by zero.
std::string Sparkline(const std::vector<double>& ratings) {
    if (ratings.size() < 2) return {};
    const auto [low, high] = std::minmax_element(ratings.begin(), ratings.end());
    // When all ratings are equal, a span of 1 avoids dividing by zero and the line runs flat along
    // the bottom.
    const double span = *high > *low ? *high - *low : 1;
    std::string svg =
        "<br><svg viewBox=\"0 0 120 30\" role=\"img\" aria-label=\"ranking w kolejnych "
        "turniejach\" xmlns=\"http://www.w3.org/2000/svg\"><polyline class=\"spark\" points=\"";
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        if (i > 0) svg += ' ';
        // A margin of 2 is kept on each side: three ratings get x of 2, 60 and 118.
        const double x = 2 + (kSparkWidth - 4) * static_cast<double>(i) /
                                 static_cast<double>(ratings.size() - 1);
        // Turned over because y grows downwards: for 1200, 1300 and 1250 the heights are 28, 2 and
        // 15.
        const double y = kSparkHeight - 2 - (kSparkHeight - 4) * (ratings[i] - *low) / span;
        svg += FixedTwoDecimals(x) + "," + FixedTwoDecimals(y);
    }
    svg += "\"/></svg>";
    return svg;
}

// The texts go into the HTML as they stand, since some callers pass markup such as a link or the
// sparkline, so the caller has to escape the data. An empty value is shown as a dash, an empty
// detail is left out.
void AppendItem(std::string& html, std::string_view term, std::string_view value,
                std::string_view detail = {}) {
    html += "<div><dt>";
    html += term;
    html += "</dt><dd>";
    html += value.empty() ? "–" : value;
    if (!detail.empty()) {
        html += "<br><small>";
        html += detail;
        html += "</small>";
    }
    html += "</dd></div>\n";
}

std::string TourText(const Tour_& tour, const RegionalDates& dates) {
    return DataText(tour.name) + " (" + DateText(dates, tour.date) + ")";
}

}  // namespace

// The result keeps pointers to the tournaments and into data.rivals, so the data must outlive the
// profile.
Profile ProfileOf(const SectionData& data) {
    Profile profile;
    const RatingSeries series = RatingSeriesOf(data);
    // Of equal values the first one offered is kept, so a rating or a tournament result reached
    // again later does not replace the earlier one.
    Earliest<RatingPoint, double> highest, best;
    for (const RatingPoint& point : series.rating) {
        profile.ratings.push_back(point.value);
        highest.Offer(point, point.value);
    }
    profile.highestRating = highest.kept();
    // The last tournament with a rating, which need not be the last one played: RatingSeriesOf
    // leaves out those without.
    if (!series.rating.empty()) profile.currentRating = series.rating.back();
    for (const RatingPoint& point : series.ranking) best.Offer(point, point.value);
    profile.bestTour = best.kept();
    for (const Tour_* tour : data.tours) profile.tally.AddCounts(TallyOf(*tour));
    // Counts back from the last game until the outcome changes: a win, a loss and two wins give a
    // run of 2 wins. The length is tested first because before the first game there is no outcome
    // to compare with.
    for (auto it = data.games.rbegin(); it != data.games.rend(); ++it) {
        const Outcome outcome = OutcomeOf(*it->game);
        if (profile.runLength > 0 && outcome != profile.runOutcome) break;
        profile.runOutcome = outcome;
        ++profile.runLength;
    }
    if (!data.tours.empty()) {
        profile.lastTour = data.tours.back();
        profile.lastTourRanking = TourRanking(TallyOf(*profile.lastTour));
    }
    // ProfileBlock presents this one as the most frequent rival, so it relies on the rivals being
    // ordered with that one first.
    if (!data.rivals.empty()) profile.rival = &data.rivals.front();
    return profile;
}

// Each item is written even when its value is missing, so the list keeps the same entries for a
// player without games or ratings.
std::string ProfileBlock(const SectionData& data, const RegionalDates& dates) {
    const Profile p = ProfileOf(data);
    std::string html = "<dl class=\"profile\" id=\"profile\">\n";
    AppendItem(html, "ranking",
               p.currentRating ? IntToStr(std::llround(p.currentRating->value)) : "",
               p.highestRating
                   ? "najwyższy " + IntToStr(std::llround(p.highestRating->value)) + " (" +
                         DateText(dates, p.highestRating->tour->date) + ")" + Sparkline(p.ratings)
                   : std::string());
    const TourTally& t = p.tally;
    AppendItem(html, "partie", IntToStr(t.games()),
               "wygrane " + IntToStr(t.wins) + ", remisy " + IntToStr(t.draws) + ", przegrane " +
                   IntToStr(t.losses));
    const std::string perCent = PerCentText(t.wins, t.draws, t.games());
    // The sign is added only to a number, so that an empty text stays empty and becomes the dash.
    AppendItem(html, "procent", perCent.empty() ? perCent : perCent + "%");
    AppendItem(html, "obecna seria",
               p.runLength == 0
                   ? std::string()
                   : std::string(OutcomeWord(p.runOutcome)) + ": " +
                         IntToStr(static_cast<std::int64_t>(p.runLength)) + " z rzędu");
    if (p.lastTour) {
        std::string detail;
        if (p.lastTourRanking)
            detail = "ranking turniejowy " + FixedTwoDecimals(*p.lastTourRanking);
        // Either part of the detail may be missing; the comma is put in only when the tournament
        // ranking stands before the rating.
        if (IsRated(p.lastTour->rank))
            detail +=
                (detail.empty() ? "" : ", ") + std::string("ranking ") + IntToStr(p.lastTour->rank);
        AppendItem(html, "ostatni turniej", TourText(*p.lastTour, dates), detail);
    } else {
        AppendItem(html, "ostatni turniej", "");
    }
    AppendItem(
        html, "najlepszy turniej", p.bestTour ? TourText(*p.bestTour->tour, dates) : "",
        p.bestTour ? "ranking turniejowy " + FixedTwoDecimals(p.bestTour->value) : std::string());
    if (p.rival) {
        const Balance& b = p.rival->balance;
        // The link climbs one level because the page showing it lies in extras, beside the players
        // directory.
        AppendItem(html, "najczęstszy rywal",
                   "<a href=\"../players/" + EscapeUtf8(p.rival->page) + "\">" +
                       DataText(p.rival->name) + "</a>",
                   "partie " + IntToStr(b.games) + " (W " + IntToStr(b.wins) + ", R " +
                       IntToStr(b.draws) + ", P " + IntToStr(b.losses) + ")");
    } else {
        AppendItem(html, "najczęstszy rywal", "");
    }
    html += "</dl>\n";
    return html;
}

}  // namespace rach::site
