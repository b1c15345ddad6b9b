// The games in the order they were played, and the outcome of one.

#include <algorithm>

#include "site/extras.h"

namespace rach::site {

std::vector<GameRef> GamesInPlayOrder(const Player_& player) {
    std::vector<const Tour_*> tours;
    for (const Tour_& tour : player.tours) tours.push_back(&tour);
    // The list is kept by date already; a file that holds another order still plays by date.
    std::stable_sort(tours.begin(), tours.end(),
                     [](const Tour_* a, const Tour_* b) { return a->date < b->date; });
    std::vector<GameRef> games;
    for (const Tour_* tour : tours) {
        const std::size_t begin = games.size();
        for (const Game_& game : tour->games) games.push_back(GameRef{&game, tour});
        std::stable_sort(
            games.begin() + static_cast<std::ptrdiff_t>(begin), games.end(),
            [](const GameRef& a, const GameRef& b) { return a.game->round < b.game->round; });
    }
    return games;
}

Outcome OutcomeOf(const Game_& game) {
    if (game.score > game.opponentScore) return Outcome::win;
    if (game.score < game.opponentScore) return Outcome::loss;
    return Outcome::draw;
}

}  // namespace rach::site
