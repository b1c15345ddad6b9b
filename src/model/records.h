#pragma once
// The player database in memory: players own their tournaments, tournaments own their games.
// Every text is a Windows-1250 byte string.

#include <cstdint>
#include <list>
#include <string>

#include "base/date_time.h"

namespace rach {

struct Game_ {
    std::int32_t round = 0;
    std::string opponent;
    std::int32_t opponentRank = 0;
    std::int32_t score = 0;
    std::int32_t opponentScore = 0;

    friend bool operator==(const Game_&, const Game_&) = default;
};

struct Tour_ {
    std::string name;
    DateTime date = 0.0;
    std::int32_t rank = 0;  // 0: no rating entered
    std::list<Game_> games;

    friend bool operator==(const Tour_&, const Tour_&) = default;
};

struct Player_ {
    std::string name;
    std::string directory;  // relative to startDirectory
    std::list<Tour_> tours;

    friend bool operator==(const Player_&, const Player_&) = default;
};

using Players = std::list<Player_>;

}  // namespace rach
