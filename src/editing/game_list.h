#pragma once
// The game chain of one tournament: round-ordered placement and the lines of the list box.

#include <cstddef>
#include <list>
#include <string>

#include "model/records.h"

namespace rach {

// The game at a list index (0 = first); end() when the index is outside the chain.
Games::iterator GameAt(Games& games, int index);

// Moves the single game of `single` into `games`, after every game whose round is lower or the
// same and before the first higher one. Returns its new position.
std::size_t InsertGameByRound(Games& games, Games& single);

// "%2d %-22s %3d %3d:%-3d" of round, opponent, opponent's rating, score and opponent's score;
// a longer name is kept whole. Windows-1250.
std::string GameListLine(const Game_& game);

}  // namespace rach
