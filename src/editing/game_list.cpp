/*
 * Turns list box indexes into places in a tournament's game chain, moves a new game to its place
 * by round, and formats a game as one line of padded columns.
 */
#include "editing/game_list.h"

#include <cassert>
#include <iterator>

#include "base/number_text.h"
#include "base/text.h"

namespace rach {

Games::iterator GameAt(Games& games, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= games.size()) return games.end();
    return std::next(games.begin(), index);
}

std::size_t InsertGameByRound(Games& games, Games& single) {
    assert(single.size() == 1);
    const std::int32_t round = single.front().round;
    std::size_t position = 0;
    auto before = games.begin();
    while (before != games.end() && before->round <= round) {
        ++before;
        ++position;
    }
    // splice moves the list node itself, so the game is not copied and single is left empty. With
    // rounds 1, 2, 2, 4 a new round 2 passes the first three and lands at position 3.
    games.splice(before, single);
    return position;
}

namespace {

// Widths count bytes: each Windows-1250 byte is one character. Longer texts stay whole.
std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string PadRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string GameListLine(const Game_& game) {
    return PadLeft(IntToStr(game.round), 2) + ' ' + PadRight(std::string(game.opponent), 22) + ' ' +
           PadLeft(IntToStr(game.opponentRank), 3) + ' ' + PadLeft(IntToStr(game.score), 3) + ':' +
           PadRight(IntToStr(game.opponentScore), 3);
}

}  // namespace rach
