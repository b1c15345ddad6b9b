#pragma once
// The pages of "Wykresy i bilanse" (extras/), each built as bytes, and what they compute that
// is worth checking on its own. GenerateExtrasPages (site/generators.h) writes them. Every page
// takes the tournaments in date order (equal dates in list order), whatever order the file
// keeps them in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/walkover.h"
#include "platform/regional_dates.h"
#include "site/game_ref.h"
#include "site/tour_summary.h"

namespace rach::site {

// A rating is a number above 0, as the editor enforces; 0 or less is no rating, on every page.
inline bool IsRated(std::int32_t rank) { return rank > 0; }

// The one tie rule of every highest, lowest, best and longest of the section: of equal ones the
// earliest in play order. Candidates are offered in play order, and a later one takes the place
// only when its key is strictly better (Better: std::greater for a highest, std::less for a
// lowest).
template <class T, class Key, class Better = std::greater<>>
class Earliest {
public:
    void Offer(const T& candidate, const Key& key) {
        if (!kept_ || Better{}(key, key_)) {
            kept_ = candidate;
            key_ = key;
        }
    }
    const std::optional<T>& kept() const { return kept_; }

private:
    std::optional<T> kept_;
    Key key_{};
};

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
    Run winless;   // draws and losses
    Run losses;
    // The runs that reach the last game.
    Run currentWins;
    Run currentUnbeaten;
    Run currentWinless;
    Run currentLosses;
};
Streaks FindStreaks(const std::vector<Outcome>& outcomes);

// Small points scored minus conceded: what makes a win high or a loss heavy.
inline std::int64_t Margin(const Game_& game) {
    return std::int64_t{game.score} - std::int64_t{game.opponentScore};
}

// The balance against one opponent; walkovers only in their own two counts, as the opponent
// pages keep them out of the tally and the sums.
struct Balance {
    std::int64_t games = 0;
    std::int64_t wins = 0;
    std::int64_t draws = 0;
    std::int64_t losses = 0;
    std::int64_t scored = 0;
    std::int64_t conceded = 0;
    std::int64_t walkoversWon = 0;
    std::int64_t walkoversLost = 0;
    const Game_* highestWin = nullptr;  // by the difference of small points
    const Game_* heaviestLoss = nullptr;
    DateTime first = 0;  // the dates of the first and the last game, walkovers included
    DateTime last = 0;
};
struct Rival {
    std::string name;           // Windows-1250, byte for byte the opponent of the games
    std::string page;           // the opponent's page in players/
    std::size_t nameOrder = 0;  // place in the opponent index
    Balance balance;
    GameRef lastGame;  // in play order, walkovers included
    // The run of like results (walkovers by their score) that reaches the last game.
    Outcome runOutcome = Outcome::draw;
    std::size_t runLength = 0;
};

// The player's tournaments by date, equal dates in list order.
std::vector<const Tour_*> ToursInDateOrder(const Player_& player);

// What several pages read, gathered once per site.
struct SectionData {
    const Player_* player = nullptr;
    std::vector<const Tour_*> tours;  // by date, equal dates in list order
    std::vector<GameRef> games;       // in play order: those tournaments, games by round
    std::vector<Rival> rivals;        // most games first, then the opponent index's order
};
SectionData GatherSection(const Player_& player);

// One point of Ranking w czasie.
struct RatingPoint {
    const Tour_* tour = nullptr;
    double value = 0;
};
struct RatingSeries {
    std::vector<RatingPoint> rating;   // the player's rating, rated tournaments
    std::vector<RatingPoint> ranking;  // the summary's tournament ranking, tournaments with games
};
// In date order.
RatingSeries RatingSeriesOf(const SectionData& data);

// The block at the top of the section's index.
struct Profile {
    std::optional<RatingPoint> currentRating;  // the last rated tournament
    std::optional<RatingPoint> highestRating;  // of equal ones the earliest
    TourTally tally;                           // every game, as the tournament summary counts
    Outcome runOutcome = Outcome::draw;        // the run of like results reaching the last game
    std::size_t runLength = 0;
    const Tour_* lastTour = nullptr;  // the latest by date
    std::optional<double> lastTourRanking;
    std::optional<RatingPoint> bestTour;  // the highest tournament ranking, earliest of equal
    const Rival* rival = nullptr;         // the most frequent: the first of the rivals' table
    std::vector<double> ratings;          // for the sparkline, in date order
};
Profile ProfileOf(const SectionData& data);
// The profile as a compact block with a sparkline of the rating.
std::string ProfileBlock(const SectionData& data, const RegionalDates& dates);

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

std::string ExtrasIndexPage(const SectionData& data, const RegionalDates& dates);
std::string RatingPage(const SectionData& data, const RegionalDates& dates);  // ranking.html
std::string RivalsPage(const SectionData& data, const RegionalDates& dates);  // rywale.html
// rywale.html and, for a player of more rivals than a page holds, the script of the rest of its
// rows (kRivalsRestFile; empty when there is no rest).
struct PageWithRest {
    std::string page;
    std::string rest;
};
inline constexpr std::string_view kRivalsRestFile = "rywale-wiersze.js";
PageWithRest RivalsPages(const SectionData& data, const RegionalDates& dates);
std::string SeasonsPage(const SectionData& data);                              // sezony.html
std::string StreaksPage(const SectionData& data, const RegionalDates& dates);  // serie.html
std::string RatingBandsPage(const SectionData& data);                          // wg-rankingu.html
std::string PointsPage(const SectionData& data);                               // punkty.html

// The club's pages in klub/: index.html, one row per member (players with tournaments, in the
// order given) and the tallies of the games between members; of a large club, the tallies of
// each member who met others on a page of its own (pary-N.html, N the member's place from 1).
// Members in unlinked are named without a link: their site root holds no site of theirs; those
// in withSection are linked to their "Wykresy i bilanse" too.
struct ClubFile {
    std::string name;  // in klub/
    std::string text;
};
std::vector<ClubFile> ClubPages(const std::vector<const Player_*>& members,
                                const RegionalDates& dates,
                                const std::vector<const Player_*>& unlinked = {},
                                const std::vector<const Player_*>& withSection = {});
// index.html of ClubPages.
std::string ClubPage(const std::vector<const Player_*>& members, const RegionalDates& dates,
                     const std::vector<const Player_*>& unlinked = {},
                     const std::vector<const Player_*>& withSection = {});

}  // namespace rach::site
