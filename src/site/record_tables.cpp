/*
 * Fills a set of bounded ranking tables from a player's games in one pass. A constant list of
 * kinds gives each table its key, its admission rule and its direction, and table t belongs to
 * kind t throughout. For each game that is not a walkover, the keys and admissions are worked out
 * once and shared by the tables. A cheap bar test per table then decides whether the game is
 * offered for sorted insertion. The same pass can also produce one tally per tournament.
 */
#include "site/record_tables.h"

#include "model/walkover.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace rach::site {

// The order here fixes the index of each table. The admission, not the file name, decides which
// games count: "highsmoploss.html" takes wins and "lowsmopwin.html" takes losses.
const std::array<RecordKind, kRecordKindCount> kRecordKinds = {{
    {"highsmall.html", "Najwięcej małych punktów", "Najwięcej małych punktów w partii", "punkty",
     RecordKey::score, Admission::all, Direction::highestFirst},
    {"lowsmall.html", "Najmniej małych punktów", "Najmniej małych punktów w partii", "punkty",
     RecordKey::score, Admission::all, Direction::lowestFirst},
    {"highsmsum.html", "Największa suma punktów", "Największa suma małych punktów w partii", "suma",
     RecordKey::sum, Admission::all, Direction::highestFirst},
    {"lowsmsum.html", "Najmniejsza suma punktów", "Najmniejsza suma małych punktów w partii",
     "suma", RecordKey::sum, Admission::all, Direction::lowestFirst},
    {"highopsmall.html", "Najwięcej małych punktów przeciwnika",
     "Najwięcej małych punktów przeciwnika w partii", "punkty", RecordKey::opponentScore,
     Admission::all, Direction::highestFirst},
    {"lowopsmall.html", "Najmniej małych punktów przeciwnika",
     "Najmniej małych punktów przeciwnika w partii", "punkty", RecordKey::opponentScore,
     Admission::all, Direction::lowestFirst},
    {"highwin.html", "Najwyższe zwycięstwo", "Najwyższe zwycięstwo", "różnica", RecordKey::margin,
     Admission::wins, Direction::highestFirst},
    {"highloss.html", "Najwyższa przegrana", "Najwyższa przegrana", "różnica",
     RecordKey::losingMargin, Admission::losses, Direction::highestFirst},
    {"lowwin.html", "Najniższe zwycięstwo", "Najniższe zwycięstwo", "różnica", RecordKey::margin,
     Admission::wins, Direction::lowestFirst},
    {"lowloss.html", "Najniższa przegrana", "Najniższa przegrana", "różnica",
     RecordKey::losingMargin, Admission::losses, Direction::lowestFirst},
    {"highsmloss.html", "Najwięcej małych i przegrana",
     "Przegrana przy największej liczbie zdobytych małych punktów", "punkty", RecordKey::score,
     Admission::losses, Direction::highestFirst},
    {"lowsmwin.html", "Najmniej małych i wygrana",
     "Wygrana przy najmniejszej liczbie zdobytych małych punktów", "punkty", RecordKey::score,
     Admission::wins, Direction::lowestFirst},
    {"highsmoploss.html", "Najwięcej małych przeciwnika i wygrana",
     "Wygrana przy największej liczbie zdobytych małych punktów przez przeciwnika", "punkty",
     RecordKey::opponentScore, Admission::wins, Direction::highestFirst},
    {"lowsmopwin.html", "Najmniej małych przeciwnika i przegrana",
     "Przegrana przy najmniejszej liczbie zdobytych małych punktów przez przeciwnika", "punkty",
     RecordKey::opponentScore, Admission::losses, Direction::lowestFirst},
}};

// The scores are widened to 64 bits before they are added or subtracted. A 300:420 game gives sum
// 720, margin -120 and losing margin 120, so a loss on points ranks by a positive number.
std::int64_t RecordKeyOf(RecordKey key, const Game_& game) {
    const std::int64_t score = game.score;
    const std::int64_t opponentScore = game.opponentScore;
    switch (key) {
        case RecordKey::score: return score;
        case RecordKey::opponentScore: return opponentScore;
        case RecordKey::sum: return score + opponentScore;
        case RecordKey::margin: return score - opponentScore;
        case RecordKey::losingMargin: return opponentScore - score;
    }
    return 0;
}

// A draw passes only under Admission::all, as it is neither a win nor a loss.
bool IsAdmitted(Admission admission, const Game_& game) {
    switch (admission) {
        case Admission::all: return true;
        case Admission::wins: return OutcomeOf(game) == Outcome::win;
        case Admission::losses: return OutcomeOf(game) == Outcome::loss;
    }
    return false;
}

GameKeys::GameKeys(const Game_& game)
    : keys_{RecordKeyOf(RecordKey::score, game), RecordKeyOf(RecordKey::opponentScore, game),
            RecordKeyOf(RecordKey::sum, game), RecordKeyOf(RecordKey::margin, game),
            RecordKeyOf(RecordKey::losingMargin, game)},
      admits_{IsAdmitted(Admission::all, game), IsAdmitted(Admission::wins, game),
              IsAdmitted(Admission::losses, game)} {}

// The comparison is strict in both directions, so equal keys are never worse than one another.
// Offer relies on this to keep the earlier of two tied games ahead.
bool RecordTable::IsWorse(std::int64_t held, std::int64_t offered) const {
    return kind_->direction == Direction::highestFirst ? held < offered : held > offered;
}

void RecordTable::Offer(const GameRef& ref, const GameKeys& keys) {
    if (!keys.Admits(kind_->admission)) return;
    const std::int64_t key = keys.Of(kind_->key);
    // Most games of a long record miss a full table: the last entry settles that at once.
    if (size_ == kSlots && !IsWorse(entries_[kSlots - 1].key, key)) return;
    // The scan stops at the first entry worse than the new key, which is after any ties. With
    // highest first and keys 500, 450, 450, 400, an offered 450 lands in slot 3.
    std::size_t slot = 0;
    while (slot < size_ && !IsWorse(entries_[slot].key, key)) ++slot;
    if (slot == kSlots) return;
    // The size grows before the shift, which opens a free last place. In a full table it stays the
    // same and the shift overwrites the last entry.
    if (size_ < kSlots) ++size_;
    // The source and target ranges overlap by all but one place, so the move has to run from the
    // back.
    std::move_backward(entries_.begin() + static_cast<std::ptrdiff_t>(slot),
                       entries_.begin() + static_cast<std::ptrdiff_t>(size_ - 1),
                       entries_.begin() + static_cast<std::ptrdiff_t>(size_));
    entries_[slot] = Entry{ref, key};
}

namespace {

// Expands to one table per kind in list order, the pairing that lets the collecting loop use one
// index for both.
template <std::size_t... I>
RecordTables MakeTables(std::index_sequence<I...>) {
    return {RecordTable(kRecordKinds[I])...};
}

}  // namespace

RecordTables CollectRecordTables(const Player_& player, std::vector<TourTally>* tallies) {
    RecordTables tables = MakeTables(std::make_index_sequence<kRecordKindCount>{});
    // Nearly every game of a long record misses every table. Each table's bar (its last key
    // while it is full, turned so that higher is better) rejects them here without a call.
    std::array<std::int64_t, kRecordKindCount> bars;
    // The lowest value lets admitted games through until a table is full and gets a real bar.
    bars.fill(std::numeric_limits<std::int64_t>::min());
    if (tallies) {
        tallies->clear();
        tallies->reserve(player.tours.size());
    }
    for (const Tour_& tour : player.tours) {
        TourTally tally;
        for (const Game_& game : tour.games) {
            // The tally receives walkovers too; only the record tables skip them.
            tally.Add(game);
            if (IsWalkover(game)) continue;
            const GameKeys keys(game);
            // Unrolled, each table's key, admission and direction are constants of its own
            // test. The admission and the bar are joined without a branch: whether a game is a
            // win or a loss follows no pattern the processor could guess.
#pragma GCC unroll 16
            for (std::size_t t = 0; t < kRecordKindCount; ++t) {
                const RecordKind& kind = kRecordKinds[t];
                const std::int64_t sign = kind.direction == Direction::highestFirst ? 1 : -1;
                const bool admitted = keys.Admits(kind.admission);
                // With lowest first and a last key of 250 the bar is -250: a key of 240 gives -240
                // and passes, while 250 ties and fails, just as in Offer.
                const bool beats = sign * keys.Of(kind.key) > bars[t];
                if (!(admitted & beats)) [[likely]]
                    continue;
                RecordTable& table = tables[t];
                // The entry keeps the addresses of the game and its tournament, so the player's
                // data must outlive the tables and stay in place.
                table.Offer(GameRef{&game, &tour}, keys);
                if (table.size() == RecordTable::kSlots)
                    bars[t] = sign * table[RecordTable::kSlots - 1].key;
            }
        }
        // A tournament without games still adds its tally, so tallies keep the indices of
        // player.tours.
        if (tallies) tallies->push_back(tally);
    }
    return tables;
}

}  // namespace rach::site
