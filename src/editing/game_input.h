#pragma once
// The checks of what the user types on the game panel: the five game boxes and the player's
// rating at the tournament.

#include <cstdint>
#include <string_view>
#include <variant>

#include "model/records.h"

namespace rach {

// The texts of the game boxes, Windows-1250, as typed.
struct GameFields {
    std::string_view round;
    std::string_view playerScore;
    std::string_view oppScore;
    std::string_view opponent;
    std::string_view rank;
};

enum class GameInputError {
    emptyField,    // a box is empty
    invalidValue,  // a number is not an integer, or out of its range
};

// A game from the boxes: every box filled, the numbers integers with round >= 1, opponent's
// rating >= 1 and both scores >= 0. The opponent's name is trimmed (it may end up empty).
std::variant<Game_, GameInputError> ReadGame(const GameFields& fields);

enum class RankInputError {
    empty,
    notInteger,
    negative,
};

// The player's rating from its box: an integer >= 0 (0: no rating).
std::variant<std::int32_t, RankInputError> ReadPlayerRank(std::string_view text);

}  // namespace rach
