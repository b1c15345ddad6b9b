#pragma once
// stats/tours.html: one row per tournament with wins, losses, draws, the averages and the
// tournament ranking, then the total row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/walkover.h"
#include "platform/regional_dates.h"

namespace rach::site {

// The counts of the summary's rows. Every game counts, walkovers included; 64-bit sums, so a
// few large scores cannot overflow them.
struct TourTally {
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    std::int64_t draws = 0;
    std::int64_t scored = 0;
    std::int64_t conceded = 0;
    // Per game the opponent's rating, 50 more for a win and 50 less for a loss.
    std::int64_t rankingSum = 0;

    std::int64_t games() const { return wins + losses + draws; }
    void Add(const Game_& game);  // inline: once for every game of a record
    // The counts of a tournament into a total; the total row has no ranking.
    void AddCounts(const TourTally& tour);
};

inline void TourTally::Add(const Game_& game) {
    // Without branches: wins and losses come at random in a long record.
    const Outcome outcome = OutcomeOf(game);
    const bool win = outcome == Outcome::win;
    const bool loss = outcome == Outcome::loss;
    wins += win;
    losses += loss;
    draws += !win && !loss;
    rankingSum += std::int64_t{game.opponentRank} + 50 * (std::int64_t{win} - std::int64_t{loss});
    scored += game.score;
    conceded += game.opponentScore;
}

TourTally TallyOf(const Tour_& tour);
// The tournament ranking of the summary: the ranking sum per game; none without games.
std::optional<double> TourRanking(const TourTally& tally);

std::string TourSummaryPage(const Player_& player, const RegionalDates& dates);
// The same page from the tallies of the player's tournaments, in list order.
std::string TourSummaryPage(const Player_& player, const RegionalDates& dates,
                            const std::vector<TourTally>& tallies);
// The page's bytes as a site holds them (CrLfText of TourSummaryPage), built with their CR LF
// line ends in place: the page of a long record is megabytes, and converting it is a copy more.
std::string TourSummaryCrLfPage(const Player_& player, const RegionalDates& dates,
                                const std::vector<TourTally>& tallies);

}  // namespace rach::site
