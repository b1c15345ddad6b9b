#pragma once
// The pages of "Wykresy i bilanse" (extras/), each built as bytes, and what they compute that
// is worth checking on its own. GenerateExtrasPages (site/generators.h) writes them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/regional_dates.h"
#include "site/game_ref.h"

namespace rach::site {

std::string ExtrasIndexPage(const Player_& player);
std::string RatingPage(const Player_& player, const RegionalDates& dates);   // ranking.html
std::string RivalsPage(const Player_& player, const RegionalDates& dates);   // rywale.html
std::string SeasonsPage(const Player_& player);                              // sezony.html
std::string StreaksPage(const Player_& player, const RegionalDates& dates);  // serie.html
std::string RatingBandsPage(const Player_& player);                          // wg-rankingu.html
std::string PointsPage(const Player_& player);                               // punkty.html

// Every game in the order of play: tournaments by date, games by round, equal ones in list
// order. Walkovers included.
std::vector<GameRef> GamesInPlayOrder(const Player_& player);

enum class Outcome { win, draw, loss };
Outcome OutcomeOf(const Game_& game);  // a walkover by its score, as any game

// A run of games in play order: positions first..last, length 0 when there is none.
struct Run {
    std::size_t length = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    friend bool operator==(const Run&, const Run&) = default;
};
struct Streaks {
    // The longest of each kind; of equal ones the earliest.
    Run wins;
    Run unbeaten;  // wins and draws
    Run losses;
    // The runs that reach the last game.
    Run currentWins;
    Run currentUnbeaten;
    Run currentLosses;
};
Streaks FindStreaks(const std::vector<Outcome>& outcomes);

// One point of the chart of Ranking w czasie.
struct RatingPoint {
    const Tour_* tour = nullptr;
    double value = 0;
};
struct RatingSeries {
    std::vector<RatingPoint> rating;   // the player's rank, tournaments with rank > 0
    std::vector<RatingPoint> ranking;  // the summary's tournament ranking, tournaments with games
};
// In the order of the tournament list.
RatingSeries RatingSeriesOf(const Player_& player);

// The bins of Rozkład punktów: [low + i * width, low + (i + 1) * width - 1].
struct PointBins {
    std::int64_t low = 0;
    std::int64_t width = 0;
    std::vector<std::int64_t> player;     // games per bin
    std::vector<std::int64_t> opponents;  // the same length
};
// Walkovers left out; the width is the smallest of 10, 20, 25, 50, 100, 200, 250, 500, ...
// that needs at most kMaxPointBins bins.
inline constexpr std::size_t kMaxPointBins = 24;
PointBins PointBinsOf(const Player_& player);

}  // namespace rach::site
