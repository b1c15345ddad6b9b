// extras/rywale.html: the balance against every opponent, most games first.

#include <algorithm>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// Builds one table row per rival, in the order the rivals arrive, and splits the rows at
// kRowsInPage: the leading ones go into the page, the others into a script text returned beside
// it. The cell helpers pair the text shown with a numeric key for sorting, since a text such as
// "3:1" does not order as a number. Page and rest come from the same run over the same rows, so
// they belong together.
std::string ScoreText(const Game_& game) {
    return IntToStr(game.score) + ":" + IntToStr(game.opponentScore);
}

// A null game stands for no such game: the cell is then empty and carries kNoValueKey in place of
// a margin.
std::string ScoreCell(const Game_* game) {
    if (!game) return Cell("", kNoValueKey);
    return Cell(ScoreText(*game), IntToStr(Margin(*game)));
}

// The last game is read without a check, so every rival passed in must have one. It may be a
// walkover, which the balance columns leave out, hence the mark after the score.
std::string LastResultCell(const Rival& rival) {
    const Game_& game = *rival.lastGame.game;
    std::string text(OutcomeLetter(OutcomeOf(game)));
    text += ' ';
    text += ScoreText(game);
    if (IsWalkover(game)) text += " (walkower)";
    return Cell(text, IntToStr(Margin(game)));
}

// Wins count up, losses down, so the column sorts from the longest run of losses to the
// longest run of wins.
std::string RunCell(const Rival& rival) {
    // Made signed so that it can be negated: three losses in a row give the key -3, three wins 3,
    // and draws 0 however long the run.
    const auto length = static_cast<std::int64_t>(rival.runLength);
    const std::int64_t key = rival.runOutcome == Outcome::win    ? length
                             : rival.runOutcome == Outcome::loss ? -length
                                                                 : 0;
    return Cell(IntToStr(length) + "× " + std::string(OutcomeLetter(rival.runOutcome)),
                IntToStr(key));
}

}  // namespace

PageWithRest RivalsPages(const SectionData& data, const RegionalDates& dates) {
    std::string body =
        "<p class=\"note\">Partie bez walkowerów; walkowery (wygrane:przegrane) osobno, poza "
        "wynikami, procentem i punktami, jak na stronach rywali. Procent: wygrana 1, remis "
        "1/2. Różnica: średnio małe punkty zdobyte minus stracone na partię. Ostatni wynik i "
        "obecna seria (W wygrane, R remisy, P przegrane): w kolejności gry, z walkowerami.</p>\n";
    if (!data.rivals.empty()) body += NameFilter("rivals", "rywal");
    std::vector<std::string> rows;
    rows.reserve(data.rivals.size());
    for (const Rival& rival : data.rivals) {
        const Balance& b = rival.balance;
        std::string row;
        row.reserve(900);
        // The key is the rival's nameOrder, so sorting this column follows that order and not the
        // escaped text.
        row += "<tr><td class=\"t\" data-v=\"" +
               IntToStr(static_cast<std::int64_t>(rival.nameOrder)) + "\"><a href=\"../players/" +
               EscapeUtf8(rival.page) + "\">" + DataText(rival.name) + "</a></td>";
        row += NumCell(b.games);
        row += NumCell(b.wins);
        row += NumCell(b.draws);
        row += NumCell(b.losses);
        // With 3 wins and 1 draw in 5 games this is 7 of 10 points, 70.00; it stays empty for a
        // rival without counted games.
        row += Cell(PerCentText(b.wins, b.draws, b.games));
        row += LastResultCell(rival);
        row += RunCell(rival);
        row += NumCell(b.scored);
        row += NumCell(b.conceded);
        row += Cell(AverageText(b.scored - b.conceded, b.games));
        row += ScoreCell(b.highestWin);
        row += ScoreCell(b.heaviestLoss);
        row += Cell(DateText(dates, b.first), FixedTwoDecimals(b.first));
        row += Cell(DateText(dates, b.last), FixedTwoDecimals(b.last));
        // Sorted by the number of walkovers together: 2:1 has the key 3.
        row += Cell(IntToStr(b.walkoversWon) + ":" + IntToStr(b.walkoversLost),
                    IntToStr(b.walkoversWon + b.walkoversLost));
        row += "</tr>\n";
        rows.push_back(std::move(row));
    }
    const std::size_t inPage = std::min(rows.size(), kRowsInPage);
    std::string shown;
    for (std::size_t i = 0; i < inPage; ++i) shown += rows[i];
    const std::string head = HeaderRow(
        {TextHeading("rywal"), "partie", "wygrane", "remisy", "przegrane", "%", "ostatni wynik",
         "obecna seria", "zdobyte", "stracone", "średnia różnica", "najwyższa wygrana",
         "najwyższa porażka", "pierwsze spotkanie", "ostatnie spotkanie", "walkowery"});
    body += Table(
        {.id = "rivals", .name = "bilans z rywalami", .folded = true, .head = head, .rows = shown});
    PageWithRest result;
    // When all rows fit, the page gets no note and the rest keeps its initial value.
    if (inPage < rows.size()) {
        body += RestRowsNote("rivals", kRivalsRestFile, inPage, rows.size(),
                             "rywali (z największą liczbą partii; wszyscy są też w spisie "
                             "przeciwników na stronie głównej)");
        result.rest = RestRowsScript("rivals", rows, inPage);
    }
    result.page = ExtrasPage(*data.player, "rywale.html", "Bilans z rywalami", body);
    return result;
}

// Does the full work and drops the rest, so a caller that must also write the remaining rows needs
// RivalsPages.
std::string RivalsPage(const SectionData& data, const RegionalDates& dates) {
    return RivalsPages(data, dates).page;
}

}  // namespace rach::site
