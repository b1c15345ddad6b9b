#pragma once
// A walkover is entered as the score 400:1 (won) or 1:400 (lost); it counts as a game but its
// points are no real score.

#include "model/records.h"

namespace rach {

// Exactly 400:1 or 1:400.
inline bool IsWalkover(const Game_& game) {
    return (game.score == 400 && game.opponentScore == 1) ||
           (game.score == 1 && game.opponentScore == 400);
}

}  // namespace rach
