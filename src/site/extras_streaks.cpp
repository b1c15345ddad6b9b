// extras/serie.html: the last ten games and the longest and current runs.

#include <algorithm>

#include "model/walkover.h"
#include "site/extras.h"
#include "site/extras_html.h"

namespace rach::site {

namespace {

constexpr std::size_t kRecentGames = 10;

// Follows one kind of run through the games.
class RunTracker {
public:
    // Call it once per game, in play order without gaps, since position becomes the run's ends.
    // For win, win, loss, win the wins tracker ends with a longest run of length 2 at 0 to 1 and a
    // current one of length 1 at 3.
    void Next(std::size_t position, bool continues) {
        if (!continues) {
            // Only the current run is dropped; the longest stays as it was.
            current_ = Run{};
            return;
        }
        if (current_.length == 0) current_.first = position;
        current_.last = position;
        ++current_.length;
        // Copied while the run still grows, so a run that reaches the last game counts without a
        // closing step. Of equally long runs the earlier one stays.
        if (current_.length > longest_.length) longest_ = current_;
    }
    const Run& longest() const { return longest_; }
    const Run& current() const { return current_; }

private:
    Run longest_;
    Run current_;
};

std::string OutcomeText(const Game_& game) {
    const char* text = "";
    switch (OutcomeOf(game)) {
        case Outcome::win: text = "wygrana"; break;
        case Outcome::draw: text = "remis"; break;
        case Outcome::loss: text = "przegrana"; break;
    }
    return IsWalkover(game) ? std::string(text) + " (walkower)" : std::string(text);
}

// Expects the games oldest first and reads them from the end, so the newest comes out on top.
void AppendRecent(std::string& body, const std::vector<GameRef>& games,
                  const RegionalDates& dates) {
    body += "<h2>Ostatnie partie</h2>\n<div class=\"wide\"><table id=\"recent\">\n";
    body += HeaderRow({"data", "turniej", "runda", "rywal", "wynik", ""});
    body += "<tbody>\n";
    const std::size_t shown = std::min(kRecentGames, games.size());
    for (std::size_t i = 0; i < shown; ++i) {
        // With 25 games the rows take indexes 24 down to 15. With no games the loop doesn't run,
        // so the unsigned subtraction can't wrap.
        const GameRef& ref = games[games.size() - 1 - i];
        const Game_& game = *ref.game;
        body += "<tr>" + Cell(DateText(dates, ref.tour->date));
        body += "<td class=\"t\">" + DataText(ref.tour->name) + "</td>";
        body += NumCell(game.round);
        body += "<td class=\"t\">" + DataText(game.opponent) + "</td>";
        body += Cell(Num(game.score) + ":" + Num(game.opponentScore));
        body += "<td class=\"t\">" + OutcomeText(game) + "</td></tr>\n";
    }
    body += "</tbody></table></div>\n";
}

// The run's positions are indexes into games, so this must be the list whose outcomes FindStreaks
// was given, in the same order.
std::string RunCells(const Run& run, const std::vector<GameRef>& games,
                     const RegionalDates& dates) {
    // An empty run has no first or last game to look up. It still gives three cells, to keep the
    // columns in line.
    if (run.length == 0) return Cell("0") + Cell("") + Cell("");
    return NumCell(static_cast<std::int64_t>(run.length)) +
           Cell(DateText(dates, games[run.first].tour->date)) +
           Cell(DateText(dates, games[run.last].tour->date));
}

}  // namespace

// One pass feeds three independent trackers. A draw extends the unbeaten run but breaks both
// others: win, draw, win gives a longest winning run of 1, an unbeaten run of 3 and a losing run
// of 0.
Streaks FindStreaks(const std::vector<Outcome>& outcomes) {
    RunTracker wins, unbeaten, losses;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        wins.Next(i, outcomes[i] == Outcome::win);
        unbeaten.Next(i, outcomes[i] != Outcome::loss);
        losses.Next(i, outcomes[i] == Outcome::loss);
    }
    // The values are matched to the members of Streaks by position: the three longest runs, then
    // the three current ones.
    return Streaks{wins.longest(), unbeaten.longest(), losses.longest(),
                   wins.current(), unbeaten.current(), losses.current()};
}

std::string StreaksPage(const Player_& player, const RegionalDates& dates) {
    const std::vector<GameRef> games = GamesInPlayOrder(player);
    std::vector<Outcome> outcomes;
    outcomes.reserve(games.size());
    // outcomes[i] belongs to games[i]; the dates shown for the runs rest on this.
    for (const GameRef& ref : games) outcomes.push_back(OutcomeOf(*ref.game));
    const Streaks streaks = FindStreaks(outcomes);

    std::string body =
        "<p class=\"note\">Kolejność gry: turnieje według dat, partie według rund. Walkower "
        "liczy się jak wygrana albo przegrana.</p>\n";
    AppendRecent(body, games, dates);
    body += "<h2>Serie</h2>\n<div class=\"wide\"><table id=\"streaks\">\n";
    body += HeaderRow({"seria", "najdłuższa", "od", "do", "obecna", "od", "do"});
    body += "<tbody>\n";
    // The entries refer to the runs inside streaks rather than copy them, so streaks must live as
    // long as the table is used.
    const struct {
        const char* label;
        const Run& longest;
        const Run& current;
    } kinds[] = {{"wygrane", streaks.wins, streaks.currentWins},
                 {"bez porażki", streaks.unbeaten, streaks.currentUnbeaten},
                 {"porażki", streaks.losses, streaks.currentLosses}};
    for (const auto& kind : kinds) {
        body += "<tr><td class=\"t\">";
        body += kind.label;
        body += "</td>" + RunCells(kind.longest, games, dates) +
                RunCells(kind.current, games, dates) + "</tr>\n";
    }
    body += "</tbody></table></div>\n";
    return ExtrasPage(player, "serie.html", "Forma i serie", body);
}

}  // namespace rach::site
