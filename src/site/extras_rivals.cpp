// extras/rywale.html: the balance against every opponent, most games first.

#include <algorithm>
#include <list>
#include <unordered_map>

#include "model/walkover.h"
#include "site/extras.h"
#include "site/extras_html.h"
#include "site/names.h"

namespace rach::site {

namespace {

// Against one opponent; walkovers only in their own two counts, as the opponent pages keep
// them out of the tally and the sums.
struct Balance {
    // The sum of wins, draws and losses, as each game that isn't a walkover adds to exactly one of
    // them.
    std::int64_t games = 0;
    std::int64_t wins = 0;
    std::int64_t draws = 0;
    std::int64_t losses = 0;
    std::int64_t scored = 0;
    std::int64_t conceded = 0;
    std::int64_t walkoversWon = 0;
    std::int64_t walkoversLost = 0;
    // Null until there is a win or a loss to show. Both point at the player's own games and are
    // valid only as long as those are.
    const Game_* highestWin = nullptr;
    const Game_* heaviestLoss = nullptr;
    // Unlike the counts above, these dates take in walkovers too.
    DateTime first = 0;
    DateTime last = 0;
};

std::int64_t Margin(const Game_& game) {
    return std::int64_t{game.score} - std::int64_t{game.opponentScore};
}

// Needs an opponent with at least one game, because the dates start from the first of them.
Balance BalanceOf(const GPlayer_& opponent) {
    Balance balance;
    // Starting from a real date matters for the minimum: from 0 it would stay at 0 for all later
    // dates.
    balance.first = balance.last = opponent.games.front().tour->date;
    for (const GameRef& ref : opponent.games) {
        const Game_& game = *ref.game;
        // Done before walkovers are skipped, so that an opponent met only in walkovers still gets
        // both dates.
        balance.first = std::min(balance.first, ref.tour->date);
        balance.last = std::max(balance.last, ref.tour->date);
        if (IsWalkover(game)) {
            // The choice yields the counter itself, not its value, so the increment reaches the
            // right field.
            ++(game.score > game.opponentScore ? balance.walkoversWon : balance.walkoversLost);
            continue;
        }
        ++balance.games;
        balance.scored += game.score;
        balance.conceded += game.opponentScore;
        switch (OutcomeOf(game)) {
            case Outcome::win:
                ++balance.wins;
                // The strict comparison keeps the first of equally high wins.
                if (!balance.highestWin || Margin(game) > Margin(*balance.highestWin))
                    balance.highestWin = &game;
                break;
            case Outcome::draw: ++balance.draws; break;
            case Outcome::loss:
                ++balance.losses;
                // The margin of a loss is negative, so the heaviest is the smallest: -120 replaces
                // -45.
                if (!balance.heaviestLoss || Margin(game) < Margin(*balance.heaviestLoss))
                    balance.heaviestLoss = &game;
                break;
        }
    }
    return balance;
}

// Sorts by the margin, so 400:250 has the key 150. Without a game the key lies below even the
// heaviest loss.
std::string ScoreCell(const Game_* game) {
    if (!game) return Cell("", "-1e300");
    return Cell(Num(game->score) + ":" + Num(game->opponentScore), Num(Margin(*game)));
}

}  // namespace

std::string RivalsPage(const Player_& player, const RegionalDates& dates) {
    // The rows below point into this list, so it has to live, and keep its elements, until the
    // page is built.
    std::list<GPlayer_> opponents = GatherByOpponent(player);
    // Has to run before file names and rows are made, since both take an opponent's number from
    // this order.
    SortOpponents(opponents);
    struct Row {
        const GPlayer_* opponent;
        Balance balance;
        // Does double duty: index into fileNames, still valid after the rows are sorted by games,
        // and sort key of the name column.
        std::size_t nameOrder;  // place in the Polish order of names
    };
    // The same names as the opponent pages, so that clashing names link to their own pages.
    const std::vector<std::string> fileNames = OpponentFileNames(opponents);
    std::vector<Row> rows;
    rows.reserve(opponents.size());
    // The number of rows so far is read before the new one is added, so the first opponent gets 0.
    for (const GPlayer_& opponent : opponents)
        rows.push_back({&opponent, BalanceOf(opponent), rows.size()});
    // Being stable, it leaves opponents with equally many games in the order of names.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.balance.games > b.balance.games; });

    std::string body =
        "<p class=\"note\">Partie bez walkowerów; walkowery (wygrane:przegrane) osobno, poza "
        "wynikami, procentem i punktami, jak na stronach rywali. Procent: wygrana 1, remis "
        "1/2. Różnica: średnio małe punkty zdobyte minus stracone na partię.</p>\n";
    body += "<div class=\"wide\"><table class=\"sortable\" id=\"rivals\">\n";
    body += HeaderRow({"rywal", "partie", "wygrane", "remisy", "przegrane", "%", "zdobyte",
                       "stracone", "średnia różnica", "najwyższa wygrana", "najwyższa porażka",
                       "pierwsze spotkanie", "ostatnie spotkanie", "walkowery"});
    body += "<tbody>\n";
    body.reserve(body.size() + rows.size() * 700);
    for (const Row& row : rows) {
        const Balance& b = row.balance;
        // With the place as the key, a click on the heading restores the program's own order of
        // names instead of the browser's. The link climbs out of extras/ to reach the opponent
        // pages.
        body += "<tr><td class=\"t\" data-v=\"" + Num(static_cast<std::int64_t>(row.nameOrder)) +
                "\"><a href=\"../players/" + EscapeUtf8(fileNames[row.nameOrder]) + "\">" +
                DataText(row.opponent->name) + "</a></td>";
        body += NumCell(b.games);
        body += NumCell(b.wins);
        body += NumCell(b.draws);
        body += NumCell(b.losses);
        // An opponent with walkovers only has no games here, so this cell and the average
        // difference stay empty.
        body += Cell(PerCentText(b.wins, b.draws, b.games));
        body += NumCell(b.scored);
        body += NumCell(b.conceded);
        body += Cell(AverageText(b.scored - b.conceded, b.games));
        body += ScoreCell(b.highestWin);
        body += ScoreCell(b.heaviestLoss);
        body += Cell(DateText(dates, b.first), Fixed2(b.first));
        body += Cell(DateText(dates, b.last), Fixed2(b.last));
        // The text is no number, so the key is the total: 2:1 sorts as 3.
        body += Cell(Num(b.walkoversWon) + ":" + Num(b.walkoversLost),
                     Num(b.walkoversWon + b.walkoversLost));
        body += "</tr>\n";
    }
    body += "</tbody></table></div>\n";
    return ExtrasPage(player, "rywale.html", "Bilans z rywalami", body);
}

}  // namespace rach::site
