#pragma once
// The player database in memory: players own their tournaments, tournaments own their games.
// Every text is a Windows-1250 byte string.

#include <cstdint>
#include <list>
#include <string>

#include "base/date_time.h"
#include "base/shared_text.h"
#include "model/node_allocator.h"

namespace rach {

// The text first, then the numbers: no padding, so a node of a million-game list is 40 bytes.
// Games of one loaded database that name the same opponent share its text (once per part of a
// file read in parts).
struct Game_ {
    SharedText opponent;
    std::int32_t round = 0;
    std::int32_t opponentRank = 0;
    std::int32_t score = 0;
    std::int32_t opponentScore = 0;

    friend bool operator==(const Game_&, const Game_&) = default;
};

using Games = std::list<Game_, NodeAllocator<Game_>>;

// Tournaments of one loaded database with the same name share its text, as games do their
// opponents'.
struct Tour_ {
    SharedText name;
    DateTime date = 0.0;
    std::int32_t rank = 0;  // 0: no rating entered
    Games games;

    friend bool operator==(const Tour_&, const Tour_&) = default;
};

using Tours = std::list<Tour_, NodeAllocator<Tour_>>;

struct Player_ {
    std::string name;
    std::string directory;  // relative to startDirectory
    Tours tours;

    friend bool operator==(const Player_&, const Player_&) = default;
};

// Frees its nodes gathered, many at a time: a million-game database is freed without a lock
// taken for each node.
class Players : public std::list<Player_, NodeAllocator<Player_>> {
public:
    using std::list<Player_, NodeAllocator<Player_>>::list;
    Players() = default;
    Players(const Players&) = default;
    Players(Players&&) noexcept = default;
    Players& operator=(const Players&) = default;
    Players& operator=(Players&&) noexcept = default;
    ~Players() {
        const node_pool::ThreadRuns nodes;
        clear();
    }
};

}  // namespace rach
