#pragma once
// The rules that read one game's score: who won it, and whether it was a walkover. A walkover
// is entered as the score 400:1 (won) or 1:400 (lost); it counts as a game but its points are
// no real score.

#include "model/records.h"

namespace rach {

enum class Outcome { win, draw, loss };

// The higher score wins; a walkover by its score, as any game.
inline Outcome OutcomeOf(const Game_& game) {
    if (game.score > game.opponentScore) return Outcome::win;
    if (game.score < game.opponentScore) return Outcome::loss;
    return Outcome::draw;
}

// Exactly 400:1 or 1:400.
inline bool IsWalkover(const Game_& game) {
    return (game.score == 400 && game.opponentScore == 1) ||
           (game.score == 1 && game.opponentScore == 400);
}

}  // namespace rach
