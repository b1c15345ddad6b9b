// extras/serie.html: the form of the last ten games, those games, and the longest and current
// runs.

#include <algorithm>
#include <unordered_map>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// Presents the player's form: the latest results as letters with their score, the same games as a
// table with the newest first, and the longest and current runs of four kinds. Everything relies
// on the games being in play order, so that a position in the list stands for time. FindStreaks
// sees only outcomes and returns runs as positions, which are later used as indexes into the games
// to find the dates; the outcomes must therefore match the games one to one.
constexpr std::size_t kRecentGames = 10;

// Follows one kind of run through the games.
class RunTracker {
public:
    // Call it once for each game, in order, also when the run breaks. For win, win, loss, win the
    // wins tracker ends with positions 0 to 1 as the longest run and 3 to 3 as the current one.
    void Next(std::size_t position, bool continues) {
        if (!continues) {
            current_ = Run{};
            return;
        }
        if (current_.length == 0) current_.first = position;
        current_.last = position;
        ++current_.length;
        // Offered at every step and not when a run ends, so a run still open at the last game
        // counts towards the longest.
        longest_.Offer(current_, current_.length);
    }
    // If the run never occurred, nothing was offered and an empty run of length 0 comes back,
    // which RunCells tests for.
    Run longest() const { return longest_.kept().value_or(Run{}); }
    const Run& current() const { return current_; }

private:
    Earliest<Run, std::size_t> longest_;
    Run current_;
};

std::string OutcomeText(const Game_& game) {
    std::string text(OutcomeWord(OutcomeOf(game)));
    return IsWalkover(game) ? text + " (walkower)" : text;
}

// The last ten results, the latest last, as letters with their colours; and their score.
void AppendForm(std::string& body, const std::vector<GameRef>& games) {
    const std::size_t shown = std::min(kRecentGames, games.size());
    // Without games the whole section is left out, heading included.
    if (shown == 0) return;
    // Counted in half points to stay in whole numbers: 6 wins, 1 draw and 3 losses make 13,
    // printed below as 13 / 2 = 6 plus ".5", so 6.5/10.
    std::int64_t halves = 0;
    body +=
        "<h2>Forma</h2>\n<ol class=\"form\" id=\"form\" aria-label=\"ostatnie wyniki, od "
        "najdawniejszego\">";
    // The start cannot wrap below zero, as shown is at most the number of games.
    for (std::size_t i = games.size() - shown; i < games.size(); ++i) {
        const Outcome outcome = OutcomeOf(*games[i].game);
        halves += outcome == Outcome::win ? 2 : outcome == Outcome::draw ? 1 : 0;
        body += "<li class=\"";
        body += OutcomeLetter(outcome);
        body += "\" title=\"";
        body += OutcomeWord(outcome);
        body += "\">";
        body += OutcomeLetter(outcome);
        body += "<span class=\"vh\"> (";
        body += OutcomeWord(outcome);
        body += ")</span></li>";
    }
    body += "</ol>\n<p id=\"form-score\">Ostatnie " + IntToStr(static_cast<std::int64_t>(shown)) +
            " partii: <strong>" + IntToStr(halves / 2) + (halves % 2 ? ".5" : "") + "/" +
            IntToStr(static_cast<std::int64_t>(shown)) +
            "</strong> (W wygrana, R remis, P przegrana; remis za pół punktu).</p>\n";
}

void AppendRecent(std::string& body, const SectionData& data, const RegionalDates& dates) {
    // Keys and values are views of the rivals' texts, so the map may be used only while data
    // lives.
    std::unordered_map<std::string_view, std::string_view> pages;
    for (const Rival& rival : data.rivals) pages.emplace(rival.name, rival.page);
    const std::vector<GameRef>& games = data.games;
    body += "<h2>Ostatnie partie</h2>\n";
    std::string rows;
    const std::size_t shown = std::min(kRecentGames, games.size());
    for (std::size_t i = 0; i < shown; ++i) {
        // Counts back from the end: with 25 games, i = 0 takes position 24 and i = 9 position 15.
        const GameRef& ref = games[games.size() - 1 - i];
        const Game_& game = *ref.game;
        rows += "<tr>" + Cell(DateText(dates, ref.tour->date));
        rows += TextCell(DataText(ref.tour->name));
        rows += NumCell(game.round);
        // at() throws std::out_of_range for a name not in the map, so data.rivals must hold the
        // opponent of each game listed here, walkovers included.
        rows += TextCell("<a href=\"../players/" + EscapeUtf8(pages.at(game.opponent)) + "\">" +
                         DataText(game.opponent) + "</a>");
        rows += Cell(IntToStr(game.score) + ":" + IntToStr(game.opponentScore));
        rows += TextCell(OutcomeText(game)) + "</tr>\n";
    }
    body += Table({.id = "recent",
                   .name = "ostatnie partie",
                   .sortable = false,
                   .head = HeaderRow({"data", TextHeading("turniej"), "runda", TextHeading("rywal"),
                                      "wynik", TextHeading("wynik partii")}),
                   .rows = rows});
}

std::string RunCells(const Run& run, const std::vector<GameRef>& games,
                     const RegionalDates& dates) {
    // The positions of an empty run mean nothing, and with no games at all there is nothing to
    // index, so the dates stay blank.
    if (run.length == 0) return Cell("0") + Cell("") + Cell("");
    return NumCell(static_cast<std::int64_t>(run.length)) +
           Cell(DateText(dates, games[run.first].tour->date)) +
           Cell(DateText(dates, games[run.last].tour->date));
}

}  // namespace

Streaks FindStreaks(const std::vector<Outcome>& outcomes) {
    // The kinds overlap: a draw extends unbeaten and winless but breaks wins and losses. For win,
    // draw, loss the longest unbeaten run is positions 0 to 1 and the longest winless run 1 to 2.
    RunTracker wins, unbeaten, winless, losses;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        wins.Next(i, outcomes[i] == Outcome::win);
        unbeaten.Next(i, outcomes[i] != Outcome::loss);
        winless.Next(i, outcomes[i] != Outcome::win);
        losses.Next(i, outcomes[i] == Outcome::loss);
    }
    // Filled by position, first the four longest and then the four current. All are runs, so a
    // swapped pair would still compile and show under the wrong label.
    return Streaks{wins.longest(), unbeaten.longest(), winless.longest(), losses.longest(),
                   wins.current(), unbeaten.current(), winless.current(), losses.current()};
}

std::string StreaksPage(const SectionData& data, const RegionalDates& dates) {
    const std::vector<GameRef>& games = data.games;
    std::vector<Outcome> outcomes;
    outcomes.reserve(games.size());
    for (const GameRef& ref : games) outcomes.push_back(OutcomeOf(*ref.game));
    const Streaks streaks = FindStreaks(outcomes);

    std::string body =
        "<p class=\"note\">Kolejność gry: turnieje według dat, partie według rund. Walkower "
        "liczy się jak wygrana albo przegrana.</p>\n";
    AppendForm(body, games);
    AppendRecent(body, data, dates);
    body += "<h2>Serie</h2>\n";
    std::string rows;
    // The runs are held by reference, so streaks must stay alive until the rows are built.
    const struct {
        const char* label;
        const Run& longest;
        const Run& current;
    } kinds[] = {{"wygrane", streaks.wins, streaks.currentWins},
                 {"bez porażki", streaks.unbeaten, streaks.currentUnbeaten},
                 {"bez wygranej", streaks.winless, streaks.currentWinless},
                 {"porażki", streaks.losses, streaks.currentLosses}};
    for (const auto& kind : kinds) {
        rows += "<tr><td class=\"t\">";
        rows += kind.label;
        // Three cells for the longest run and three for the current one follow the label, matching
        // the seven headings below.
        rows += "</td>" + RunCells(kind.longest, games, dates) +
                RunCells(kind.current, games, dates) + "</tr>\n";
    }
    body += Table(
        {.id = "streaks",
         .name = "serie",
         .sortable = false,
         .head = HeaderRow({TextHeading("seria"), "najdłuższa", "od", "do", "obecna", "od", "do"}),
         .rows = rows});
    return ExtrasPage(*data.player, "serie.html", "Forma i serie", body);
}

}  // namespace rach::site
