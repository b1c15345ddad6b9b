// What the section's pages share, gathered once: the tournaments in date order, the games in
// the order of play and the balance against every rival.

#include <algorithm>
#include <list>
#include <unordered_map>

#include "site/extras/extras.h"
#include "site/names.h"

namespace rach::site {

namespace {

// A rival's balance, its games offered in play order, so that of equal wins or losses the
// earliest is named, and the run is the one that reaches the last game.
class BalanceCounter {
public:
    explicit BalanceCounter(Rival& rival) : rival_(&rival) {}
    std::string_view name() const { return rival_->name; }

    void Add(const GameRef& ref) {
        const Game_& game = *ref.game;
        Rival& rival = *rival_;
        Balance& balance = rival.balance;
        const Outcome outcome = OutcomeOf(game);
        if (!rival.lastGame.game) balance.first = ref.tour->date;
        balance.last = ref.tour->date;
        rival.runLength =
            rival.runLength > 0 && rival.runOutcome == outcome ? rival.runLength + 1 : 1;
        rival.runOutcome = outcome;
        rival.lastGame = ref;
        if (IsWalkover(game)) {
            ++(outcome == Outcome::win ? balance.walkoversWon : balance.walkoversLost);
            return;
        }
        ++balance.games;
        balance.scored += game.score;
        balance.conceded += game.opponentScore;
        switch (outcome) {
            case Outcome::win:
                ++balance.wins;
                highestWin_.Offer(&game, Margin(game));
                break;
            case Outcome::draw: ++balance.draws; break;
            case Outcome::loss:
                ++balance.losses;
                heaviestLoss_.Offer(&game, Margin(game));
                break;
        }
        balance.highestWin = highestWin_.kept().value_or(nullptr);
        balance.heaviestLoss = heaviestLoss_.kept().value_or(nullptr);
    }

private:
    Rival* rival_;
    Earliest<const Game_*, std::int64_t> highestWin_;
    Earliest<const Game_*, std::int64_t, std::less<>> heaviestLoss_;
};

std::vector<Rival> RivalsOf(const Player_& player, const std::vector<GameRef>& games) {
    std::list<GPlayer_> opponents = GatherByOpponent(player);
    SortOpponents(opponents);
    // The same names as the opponent pages, so that clashing names link to their own pages.
    std::vector<std::string> pages = OpponentFileNames(opponents);
    std::vector<Rival> rivals;
    rivals.reserve(opponents.size());
    for (const GPlayer_& opponent : opponents) {
        Rival rival;
        rival.name = opponent.name;
        rival.page = std::move(pages[rivals.size()]);
        rival.nameOrder = rivals.size();
        rivals.push_back(std::move(rival));
    }
    std::vector<BalanceCounter> counters;
    counters.reserve(rivals.size());
    for (Rival& rival : rivals) counters.emplace_back(rival);
    std::unordered_map<std::string_view, BalanceCounter*> byName;
    byName.reserve(rivals.size());
    for (BalanceCounter& counter : counters) byName.emplace(counter.name(), &counter);
    for (const GameRef& ref : games) byName.at(ref.game->opponent)->Add(ref);
    std::stable_sort(rivals.begin(), rivals.end(), [](const Rival& a, const Rival& b) {
        return a.balance.games > b.balance.games;
    });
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
