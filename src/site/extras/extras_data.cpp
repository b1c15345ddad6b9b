// What the section's pages share, gathered once: the tournaments in date order, the games in
// the order of play and the balance against every rival.

#include <algorithm>
#include <list>
#include <unordered_map>

#include "site/extras/extras.h"
#include "site/names.h"

namespace rach::site {

namespace {

// Both scores are widened to 64 bits before the subtraction; 350 against 410 gives -60.
std::int64_t Margin(const Game_& game) {
    return std::int64_t{game.score} - std::int64_t{game.opponentScore};
}

// Walkovers touch only their own two counters and the date span; every other total leaves them
// out. The opponent must have at least one game, since front() seeds the dates.
Balance BalanceOf(const GPlayer_& opponent) {
    Balance balance;
    balance.first = balance.last = opponent.games.front().tour->date;
    for (const GameRef& ref : opponent.games) {
        const Game_& game = *ref.game;
        balance.first = std::min(balance.first, ref.tour->date);
        balance.last = std::max(balance.last, ref.tour->date);
        if (IsWalkover(game)) {
            // Whatever is not a win counts as a lost walkover here.
            ++(OutcomeOf(game) == Outcome::win ? balance.walkoversWon : balance.walkoversLost);
            continue;
        }
        ++balance.games;
        balance.scored += game.score;
        balance.conceded += game.opponentScore;
        switch (OutcomeOf(game)) {
            case Outcome::win:
                ++balance.wins;
                // Null until the first win. The strict comparison keeps the earlier game when
                // margins are equal; the heaviest loss works the same way.
                if (!balance.highestWin || Margin(game) > Margin(*balance.highestWin))
                    balance.highestWin = &game;
                break;
            case Outcome::draw: ++balance.draws; break;
            case Outcome::loss:
                ++balance.losses;
                if (!balance.heaviestLoss || Margin(game) < Margin(*balance.heaviestLoss))
                    balance.heaviestLoss = &game;
                break;
        }
    }
    return balance;
}

std::vector<Rival> RivalsOf(const Player_& player, const std::vector<GameRef>& games) {
    std::list<GPlayer_> opponents = GatherByOpponent(player);
    // Sorting comes first because page names and nameOrder both follow this order.
    SortOpponents(opponents);
    // The same names as the opponent pages, so that clashing names link to their own pages.
    std::vector<std::string> pages = OpponentFileNames(opponents);
    std::vector<Rival> rivals;
    rivals.reserve(opponents.size());
    for (const GPlayer_& opponent : opponents) {
        Rival rival;
        rival.name = opponent.name;
        // One rival is added per turn, so the current size is this opponent's index; each name is
        // moved out once.
        rival.page = std::move(pages[rivals.size()]);
        rival.nameOrder = rivals.size();
        rival.balance = BalanceOf(opponent);
        rivals.push_back(std::move(rival));
    }
    // Stable, so rivals with equally many games, walkovers not counted, stay in name order.
    std::stable_sort(rivals.begin(), rivals.end(), [](const Rival& a, const Rival& b) {
        return a.balance.games > b.balance.games;
    });
    // Built after the sort because it holds views and pointers into the vector; adding or
    // reordering rivals later would leave them wrong.
    std::unordered_map<std::string_view, Rival*> byName;
    byName.reserve(rivals.size());
    for (Rival& rival : rivals) byName.emplace(rival.name, &rival);
    for (const GameRef& ref : games) {
        // at() throws if a game names an opponent that was not gathered.
        Rival& rival = *byName.at(ref.game->opponent);
        const Outcome outcome = OutcomeOf(*ref.game);
        // Win, win, loss gives 1, 2, 1. Games come in order of play, so the run left at the end is
        // the current one; walkovers count in it.
        rival.runLength =
            rival.runLength > 0 && rival.runOutcome == outcome ? rival.runLength + 1 : 1;
        rival.runOutcome = outcome;
        rival.lastGame = ref;
    }
    return rivals;
}

}  // namespace

std::vector<const Tour_*> ToursInDateOrder(const Player_& player) {
    std::vector<const Tour_*> tours;
    tours.reserve(player.tours.size());
    for (const Tour_& tour : player.tours) tours.push_back(&tour);
    // The list is kept by date already; a file that holds another order still plays by date.
    std::stable_sort(tours.begin(), tours.end(),
                     [](const Tour_* a, const Tour_* b) { return a->date < b->date; });
    return tours;
}

// The result points into player, which must outlive it unchanged.
SectionData GatherSection(const Player_& player) {
    SectionData data;
    data.player = &player;
    data.tours = ToursInDateOrder(player);
    for (const Tour_* tour : data.tours) {
        const std::size_t begin = data.games.size();
        for (const Game_& game : tour->games) data.games.push_back(GameRef{&game, tour});
        // Only the games just appended are sorted, so rounds never mix between tournaments.
        std::stable_sort(
            data.games.begin() + static_cast<std::ptrdiff_t>(begin), data.games.end(),
            [](const GameRef& a, const GameRef& b) { return a.game->round < b.game->round; });
    }
    data.rivals = RivalsOf(player, data.games);
    return data;
}

}  // namespace rach::site
