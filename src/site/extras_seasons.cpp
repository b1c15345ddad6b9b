// extras/sezony.html: one row per calendar year, counted as the tournament summary counts.

#include <map>

#include "site/extras.h"
#include "site/extras_html.h"
#include "site/tour_summary.h"

namespace rach::site {

namespace {

// Sums for one group of tournaments, fed one at a time through Add. SeasonsPage keeps one per year
// and one for the whole career, so both go by the same rules. bestTour points into the player's
// own records, so the player must outlive it.
struct Season {
    std::int64_t tours = 0;
    TourTally tally;
    std::int64_t ratingSum = 0;
    std::int64_t rated = 0;  // tournaments with rank > 0
    std::optional<double> bestRanking;
    const Tour_* bestTour = nullptr;

    void Add(const Tour_& tour) {
        ++tours;
        const TourTally counts = TallyOf(tour);
        tally.AddCounts(counts);
        // A rank of 0 means none was entered, so it may not pull the average down: ranks 1800, 0
        // and 1900 give a sum of 3700 over 2 rated, not over 3.
        if (tour.rank > 0) {
            ratingSum += tour.rank;
            ++rated;
        }
        const std::optional<double> ranking = TourRanking(counts);
        // Strictly greater, so the first of equal rankings keeps its place. Ranking and tournament
        // are set together, which lets AppendRow use bestTour whenever bestRanking holds a value.
        if (ranking && (!bestRanking || *ranking > *bestRanking)) {
            bestRanking = ranking;
            bestTour = &tour;
        }
    }
};

// Writes only the twelve cells, in the order of the header in SeasonsPage; the caller supplies the
// row tags.
void AppendRow(std::string& body, std::string_view label, const Season& season) {
    const TourTally& t = season.tally;
    body += Cell(label);
    body += NumCell(season.tours);
    body += NumCell(t.games());
    body += NumCell(t.wins);
    body += NumCell(t.draws);
    body += NumCell(t.losses);
    body += Cell(PerCentText(t.wins, t.draws, t.games()));
    body += Cell(AverageText(t.scored, t.games()));
    body += Cell(AverageText(t.conceded, t.games()));
    body += Cell(AverageText(season.ratingSum, season.rated));
    if (season.bestRanking) {
        body += Cell(Fixed2(*season.bestRanking));
        body += "<td class=\"t\">" + DataText(season.bestTour->name) + "</td>";
    } else {
        // Both columns are filled even without a ranking, else the row would fall short of the
        // header.
        body += Cell("", "-1e300");
        body += "<td class=\"t\"></td>";
    }
}

}  // namespace

std::string SeasonsPage(const Player_& player) {
    std::map<int, Season> seasons;
    Season total;
    for (const Tour_& tour : player.tours) {
        // The first tournament of a year creates its zeroed entry. The map then yields the years
        // in ascending order, and a year without tournaments gets no row.
        seasons[DecodeDate(tour.date).year].Add(tour);
        total.Add(tour);
    }

    std::string body =
        "<p class=\"note\">Partie liczone jak w podsumowaniu turniejów: każda partia, także "
        "walkower. Procent: wygrana 1, remis 1/2. Średni ranking: turniejów z wpisanym "
        "rankingiem. Najlepszy ranking turniejowy: jak w podsumowaniu.</p>\n";
    body += "<div class=\"wide\"><table class=\"sortable\">\n";
    body += HeaderRow({"rok", "turnieje", "partie", "wygrane", "remisy", "przegrane", "%",
                       "średnia zdobytych", "średnia straconych", "średni ranking",
                       "najlepszy ranking turniejowy", "w turnieju"});
    body += "<tbody>\n";
    for (const auto& [year, season] : seasons) {
        body += "<tr>";
        AppendRow(body, Num(year), season);
        body += "</tr>\n";
    }
    body += "</tbody>\n<tfoot><tr>";
    AppendRow(body, "razem", total);
    body += "</tr></tfoot></table></div>\n";
    return ExtrasPage(player, "sezony.html", "Sezony", body);
}

}  // namespace rach::site
