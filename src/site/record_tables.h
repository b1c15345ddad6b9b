#pragma once
// The fourteen top-ten record tables of the stats pages, filled in one pass over a player's
// games.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "site/game_ref.h"
#include "site/tour_summary.h"

namespace rach::site {

enum class RecordKey { score, opponentScore, sum, margin, losingMargin };
enum class Admission { all, wins, losses };
enum class Direction { highestFirst, lowestFirst };

struct RecordKind {
    std::string_view page;  // file name in stats/
    // The page's texts, UTF-8 here (see site/program_text.h).
    std::string_view menuLabel;
    std::string_view heading;
    std::string_view keyHeader;
    RecordKey key;
    Admission admission;
    Direction direction;
};

inline constexpr std::size_t kRecordKindCount = 14;
// In the order of their pages.
extern const std::array<RecordKind, kRecordKindCount> kRecordKinds;

// Computed in 64 bits: a sum or difference of two 32-bit scores does not overflow.
std::int64_t RecordKeyOf(RecordKey key, const Game_& game);
bool IsAdmitted(Admission admission, const Game_& game);

// What the tables ask of one game, worked out once for all fourteen.
class GameKeys {
public:
    explicit GameKeys(const Game_& game);
    std::int64_t Of(RecordKey key) const { return keys_[static_cast<std::size_t>(key)]; }
    bool Admits(Admission admission) const { return admits_[static_cast<std::size_t>(admission)]; }

private:
    std::array<std::int64_t, 5> keys_;  // in the order of RecordKey
    std::array<bool, 3> admits_;        // in the order of Admission
};

// Ten slots, best first; among equal keys the game offered first stays above.
class RecordTable {
public:
    static constexpr std::size_t kSlots = 10;

    struct Entry {
        GameRef ref;
        std::int64_t key = 0;
    };

    explicit RecordTable(const RecordKind& kind) : kind_(&kind) {}

    const RecordKind& kind() const { return *kind_; }
    // Enters the game when its table admits it and it is strictly better than some entry or a
    // slot is free; the last entry of a full table then falls out.
    void Offer(const GameRef& ref) { Offer(ref, GameKeys(*ref.game)); }
    void Offer(const GameRef& ref, const GameKeys& keys);

    std::size_t size() const { return size_; }
    const Entry& operator[](std::size_t slot) const { return entries_[slot]; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + size_; }

private:
    bool IsWorse(std::int64_t held, std::int64_t offered) const;

    const RecordKind* kind_;
    std::array<Entry, kSlots> entries_{};
    std::size_t size_ = 0;
};

using RecordTables = std::array<RecordTable, kRecordKindCount>;

// Every game of the player's tournaments in list order, walkovers left out, offered to every
// table. In the same walk, when tallies is given, each tournament's counts (TallyOf) in list
// order, so the summary page need not walk the games again.
RecordTables CollectRecordTables(const Player_& player, std::vector<TourTally>* tallies = nullptr);

}  // namespace rach::site
