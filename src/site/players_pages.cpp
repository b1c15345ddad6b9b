// The opponent index and one page per opponent with the running head-to-head tally.

#include <charconv>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/text.h"
#include "site/generators.h"
#include "site/names.h"

namespace rach::site {

namespace {

// As C's "%g" prints a double.
std::string FormatG(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// The opponents in the order they were first met, each with their games in record order.
std::list<GPlayer_> GatherByOpponent(const Player_& player) {
    std::list<GPlayer_> opponents;
    std::unordered_map<std::string_view, GPlayer_*> byName;
    for (const Tour_& tour : player.tours) {
        for (const Game_& game : tour.games) {
            auto found = byName.find(game.opponent);
            if (found == byName.end()) {
                opponents.push_back(GPlayer_{game.opponent, {}});
                found = byName.emplace(opponents.back().name, &opponents.back()).first;
            }
            found->second->games.push_back(GameRef{&game, &tour});
        }
    }
    return opponents;
}

const char* const kCell = "<td bgcolor=\"DDEE99\" align=\"center\">";

const char* const kHeaderRow =
    "<tr><td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">nr</td>"
    "<td bgcolor=\"D0E090\" width=\"25%\" align=\"center\">turniej</td>"
    "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">data</td>"
    "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">\xF3wczesne rankingi</td>"
    "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">wynik</td>"
    "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">stan rywalizacji</td>"
    "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">suma ma\xB3ych punkt\xF3w</td></tr>\n";

class OpponentTable {
public:
    OpponentTable(std::string& out, const RegionalDates& dates) : out_(out), dates_(dates) {}

    void AddRow(const GameRef& ref) {
        const Game_& game = *ref.game;
        ++rowNumber_;
        if (!IsWalkover(game)) Count(game);
        out_ += "<tr>";
        out_ += kCell;
        out_ += IntToStr(rowNumber_);
        out_ += "</td>";
        out_ += kCell;
        out_ += HtmlText(ref.tour->name);
        out_ += "</td>";
        out_ += kCell;
        out_ += dates_.ShortDate(ref.tour->date);
        out_ += "</td>";
        out_ += kCell;
        out_ += IntToStr(ref.tour->rank) + "-" + IntToStr(game.opponentRank);
        out_ += "</td>";
        if (IsWalkover(game)) {
            // The row stays open as written: no "</tr>" and no line end.
            out_ += "<td bgcolor=\"DDEE99\" align=\"center\" colspan=\"3\">WALKOWER ";
            out_ += IntToStr(game.score) + ":" + IntToStr(game.opponentScore);
            out_ += "</td>";
            return;
        }
        out_ += kCell;
        out_ += IntToStr(game.score) + ":" + IntToStr(game.opponentScore);
        out_ += "</td>";
        out_ += kCell;
        out_ += FormatG(static_cast<double>(halfPoints_) * 0.5) + ":" +
                FormatG(static_cast<double>(opponentHalfPoints_) * 0.5);
        out_ += "</td>";
        out_ += kCell;
        out_ += IntToStr(smallPoints_) + ":" + IntToStr(opponentSmallPoints_);
        out_ += "</td></tr>\n";
    }

private:
    void Count(const Game_& game) {
        if (game.score > game.opponentScore) {
            halfPoints_ += 2;
        } else if (game.score < game.opponentScore) {
            opponentHalfPoints_ += 2;
        } else {
            ++halfPoints_;
            ++opponentHalfPoints_;
        }
        smallPoints_ += game.score;
        opponentSmallPoints_ += game.opponentScore;
    }

    std::string& out_;
    const RegionalDates& dates_;
    std::int64_t rowNumber_ = 0;
    // 64 bits: no sum of 32-bit scores can overflow.
    std::int64_t halfPoints_ = 0;
    std::int64_t opponentHalfPoints_ = 0;
    std::int64_t smallPoints_ = 0;
    std::int64_t opponentSmallPoints_ = 0;
};

std::string OpponentPage(const Player_& player, const GPlayer_& opponent,
                         const RegionalDates& dates) {
    std::string body = "<h2>" + HtmlText(player.name) + " - " + HtmlText(opponent.name) + "</h2>";
    body += "<table border=\"1\" width=\"99%\">\n";
    body += kHeaderRow;
    OpponentTable table(body, dates);
    for (const GameRef& ref : opponent.games) table.AddRow(ref);
    body += "</table>\n";
    return ContentPage(player.name, body);
}

}  // namespace

void GeneratePlayersPages(const SiteWriter& writer, const Player_& player,
                          const RegionalDates& dates) {
    std::list<GPlayer_> opponents = GatherByOpponent(player);
    SortOpponents(opponents);

    writer.CreateDirectory("players");
    std::string links;
    for (const GPlayer_& opponent : opponents)
        links += "<a href=\"" + OpponentFileName(opponent.name) + "\" target=\"right\">" +
                 HtmlText(opponent.name) + "</a><br>\n";
    writer.WritePage("players/index.html", MenuPage(player.name, links));

    for (const GPlayer_& opponent : opponents)
        writer.WritePage("players/" + OpponentFileName(opponent.name),
                         OpponentPage(player, opponent, dates));
}

}  // namespace rach::site
