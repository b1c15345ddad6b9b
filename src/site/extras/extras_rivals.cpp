// extras/rywale.html: the balance against every opponent, most games first.

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

std::string ScoreText(const Game_& game) {
    return IntToStr(game.score) + ":" + IntToStr(game.opponentScore);
}

std::string ScoreCell(const Game_* game) {
    if (!game) return Cell("", kNoValueKey);
    return Cell(ScoreText(*game), IntToStr(Margin(*game)));
}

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
    const auto length = static_cast<std::int64_t>(rival.runLength);
    const std::int64_t key = rival.runOutcome == Outcome::win    ? length
                             : rival.runOutcome == Outcome::loss ? -length
                                                                 : 0;
    return Cell(IntToStr(length) + "× " + std::string(OutcomeLetter(rival.runOutcome)),
                IntToStr(key));
}

}  // namespace

std::string RivalsPage(const SectionData& data, const RegionalDates& dates) {
    std::string body =
        "<p class=\"note\">Partie bez walkowerów; walkowery (wygrane:przegrane) osobno, poza "
        "wynikami, procentem i punktami, jak na stronach rywali. Procent: wygrana 1, remis "
        "1/2. Różnica: średnio małe punkty zdobyte minus stracone na partię. Ostatni wynik i "
        "obecna seria (W wygrane, R remisy, P przegrane): w kolejności gry, z walkowerami.</p>\n";
    if (!data.rivals.empty()) body += NameFilter("rivals", "rywal");
    std::string rows;
    rows.reserve(data.rivals.size() * 900);
    for (const Rival& rival : data.rivals) {
        const Balance& b = rival.balance;
        rows += "<tr><td class=\"t\" data-v=\"" +
                IntToStr(static_cast<std::int64_t>(rival.nameOrder)) + "\"><a href=\"../players/" +
                EscapeUtf8(rival.page) + "\">" + DataText(rival.name) + "</a></td>";
        rows += NumCell(b.games);
        rows += NumCell(b.wins);
        rows += NumCell(b.draws);
        rows += NumCell(b.losses);
        rows += Cell(PerCentText(b.wins, b.draws, b.games));
        rows += LastResultCell(rival);
        rows += RunCell(rival);
        rows += NumCell(b.scored);
        rows += NumCell(b.conceded);
        rows += Cell(AverageText(b.scored - b.conceded, b.games));
        rows += ScoreCell(b.highestWin);
        rows += ScoreCell(b.heaviestLoss);
        rows += Cell(DateText(dates, b.first), FixedTwoDecimals(b.first));
        rows += Cell(DateText(dates, b.last), FixedTwoDecimals(b.last));
        rows += Cell(IntToStr(b.walkoversWon) + ":" + IntToStr(b.walkoversLost),
                     IntToStr(b.walkoversWon + b.walkoversLost));
        rows += "</tr>\n";
    }
    const std::string head = HeaderRow(
        {TextHeading("rywal"), "partie", "wygrane", "remisy", "przegrane", "%", "ostatni wynik",
         "obecna seria", "zdobyte", "stracone", "średnia różnica", "najwyższa wygrana",
         "najwyższa porażka", "pierwsze spotkanie", "ostatnie spotkanie", "walkowery"});
    body += Table(
        {.id = "rivals", .name = "bilans z rywalami", .folded = true, .head = head, .rows = rows});
    return ExtrasPage(*data.player, "rywale.html", "Bilans z rywalami", body);
}

}  // namespace rach::site
