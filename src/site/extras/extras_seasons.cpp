// extras/sezony.html: one row per calendar year, counted as the tournament summary counts.

#include <map>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// Gathers figures per calendar year and over all years, then prints both through the same row
// function, so the total row has the same columns as the years. Tournaments and games are fed in
// two separate passes, each item once to its year and once to the total. First and last rating are
// simply the first and last ones met, so tournaments must be added in date order. A season keeps
// bare pointers to tournaments and games, which must outlive it.
struct Season {
    std::int64_t tours = 0;
    TourTally tally;
    std::int64_t ratingSum = 0;
    std::int64_t rated = 0;  // rated tournaments
    const Tour_* firstRated = nullptr;
    const Tour_* lastRated = nullptr;
    Earliest<RatingPoint, double> bestTour;        // the highest tournament ranking
    Earliest<const Game_*, std::int32_t> bestWin;  // over the highest-rated opponent beaten

    // Tournaments come in date order.
    void Add(const Tour_& tour) {
        ++tours;
        const TourTally counts = TallyOf(tour);
        tally.AddCounts(counts);
        // Unrated tournaments stay out of both the sum and the count: ranks 1500, 0 and 1600
        // average 3100 / 2 = 1550.00.
        if (IsRated(tour.rank)) {
            ratingSum += tour.rank;
            ++rated;
            // Set once, while lastRated moves on with each rated tournament. Both are therefore
            // null or both set, and a single rated tournament serves as both, giving a change of
            // 0.
            if (!firstRated) firstRated = &tour;
            lastRated = &tour;
        }
        if (const std::optional<double> ranking = TourRanking(counts))
            bestTour.Offer(RatingPoint{&tour, *ranking}, *ranking);
    }
    // Games come in play order; a walkover is no win over the board.
    void AddGame(const Game_& game) {
        // Wins over unrated opponents are skipped too, because the rating is what the wins are
        // compared by.
        if (IsWalkover(game) || OutcomeOf(game) != Outcome::win || !IsRated(game.opponentRank))
            return;
        bestWin.Offer(&game, game.opponentRank);
    }
};

// The cells must be appended in the order of the headings in SeasonsPage; each branch without a
// value still adds its empty cells, or the later columns would shift.
void AppendRow(std::string& body, std::string_view label, const Season& season) {
    const TourTally& t = season.tally;
    body += Cell(label);
    body += NumCell(t.games());
    body += NumCell(t.wins);
    body += NumCell(t.draws);
    body += NumCell(t.losses);
    body += Cell(PerCentText(t.wins, t.draws, t.games()));
    if (season.firstRated) {
        // Widened before subtracting, so the difference is taken in 64 bits: from 1500 to 1450 the
        // change is -50.
        const std::int64_t change =
            std::int64_t{season.lastRated->rank} - std::int64_t{season.firstRated->rank};
        body += NumCell(season.firstRated->rank);
        body += NumCell(season.lastRated->rank);
        body += Cell(SignedText(change), IntToStr(change));
    } else {
        body += Cell("", kNoValueKey) + Cell("", kNoValueKey) + Cell("", kNoValueKey);
    }
    body += NumCell(season.tours);
    // Shown by name but keyed by the opponent's rating, so the column sorts by strength.
    if (const std::optional<const Game_*>& win = season.bestWin.kept())
        body += "<td class=\"t\" data-v=\"" + IntToStr((*win)->opponentRank) + "\">" +
                DataText((*win)->opponent) + " (" + IntToStr((*win)->opponentRank) + ")</td>";
    else
        body += "<td class=\"t\" data-v=\"" + std::string(kNoValueKey) + "\"></td>";
    body += Cell(AverageText(t.scored, t.games()));
    body += Cell(AverageText(t.conceded, t.games()));
    body += Cell(AverageText(season.ratingSum, season.rated));
    if (const std::optional<RatingPoint>& best = season.bestTour.kept()) {
        body += Cell(FixedTwoDecimals(best->value));
        body += TextCell(DataText(best->tour->name));
    } else {
        body += Cell("", kNoValueKey);
        body += TextCell("");
    }
}

}  // namespace

std::string SeasonsPage(const SectionData& data) {
    // The map keeps the years ascending and creates a season on first use, so a year without
    // tournaments or games gets no row.
    std::map<int, Season> seasons;
    Season total;
    for (const Tour_* tour : data.tours) {
        seasons[DecodeDate(tour->date).year].Add(*tour);
        total.Add(*tour);
    }
    for (const GameRef& ref : data.games) {
        // A game belongs to the year of its tournament's date, which puts it in the same season as
        // the tournament's own counts.
        seasons[DecodeDate(ref.tour->date).year].AddGame(*ref.game);
        total.AddGame(*ref.game);
    }

    std::string body =
        "<p class=\"note\">Partie liczone jak w podsumowaniu turniejów: każda partia, także "
        "walkower; turnieje według dat. Procent: wygrana 1, remis 1/2. Ranking na początku i na "
        "końcu roku: w pierwszym i ostatnim turnieju roku z rankingiem (liczy się tylko ranking "
        "większy od 0); "
        "średni ranking: tych turniejów. Najlepsza wygrana: nad rywalem z najwyższym rankingiem, "
        "bez walkowerów. Najlepszy ranking turniejowy: jak w podsumowaniu.</p>\n";
    std::string rows;
    for (const auto& [year, season] : seasons) {
        rows += "<tr>";
        AppendRow(rows, IntToStr(year), season);
        rows += "</tr>\n";
    }
    std::string foot = "<tr>";
    // In the total row the rating change runs from the first rated tournament of all to the last,
    // not over one year.
    AppendRow(foot, "razem", total);
    foot += "</tr>";
    const std::string head =
        HeaderRow({"rok", "partie", "wygrane", "remisy", "przegrane", "%", "ranking na początku",
                   "ranking na końcu", "zmiana", "turnieje", TextHeading("najlepsza wygrana"),
                   "średnia zdobytych", "średnia straconych", "średni ranking",
                   "najlepszy ranking turniejowy", TextHeading("w turnieju")});
    body += Table({.id = "seasons",
                   .name = "sezony",
                   .folded = true,
                   .head = head,
                   .rows = rows,
                   .foot = foot});
    return ExtrasPage(*data.player, "sezony.html", "Sezony", body);
}

}  // namespace rach::site
