// The opponent index and one page per opponent with the running head-to-head tally.

#include <charconv>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/walkover.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/names.h"
#include "site/tally_text.h"

namespace rach::site {

namespace {

// Made once: every opponent page starts its table with it.
const std::string& HeaderRow() {
    static const std::string row = PageText(
        "<tr><td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">nr</td>"
        "<td bgcolor=\"D0E090\" width=\"25%\" align=\"center\">turniej</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">data</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">ówczesne rankingi</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">wynik</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">stan rywalizacji</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">suma małych punktów</td></tr>\n");
    return row;
}

constexpr std::string_view kCell = "<td bgcolor=\"DDEE99\" align=\"center\">";

void AppendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// What every row of a tournament holds between its number and the opponent's rating: the
// name, date and rank cells. Made once per tournament.
class TourCellCache {
public:
    explicit TourCellCache(const RegionalDates& dates) : dates_(dates) {}
    const std::string& For(const Tour_& tour) {
        auto [it, added] = cells_.try_emplace(&tour);
        if (added) {
            std::string& cells = it->second;
            cells += "</td>";
            cells += kCell;
            cells += HtmlText(tour.name);
            cells += "</td>";
            cells += kCell;
            cells += dates_.ShortDate(tour.date);
            cells += "</td>";
            cells += kCell;
            AppendInt(cells, tour.rank);
            cells += '-';
        }
        return it->second;
    }

private:
    const RegionalDates& dates_;
    std::unordered_map<const Tour_*, std::string> cells_;
};

class OpponentTable {
public:
    OpponentTable(std::string& out, TourCellCache& tours) : out_(out), tours_(tours) {}

    void AddRow(const GameRef& ref) {
        const Game_& game = *ref.game;
        const bool walkover = IsWalkover(game);
        ++rowNumber_;
        if (!walkover) Count(game);
        out_ += "<tr>";
        out_ += kCell;
        AppendInt(out_, rowNumber_);
        out_ += tours_.For(*ref.tour);
        AppendInt(out_, game.opponentRank);
        out_ += "</td>";
        if (walkover) {
            // The row stays open as written: no "</tr>" and no line end.
            out_ += "<td bgcolor=\"DDEE99\" align=\"center\" colspan=\"3\">WALKOWER ";
            AppendInt(out_, game.score);
            out_ += ':';
            AppendInt(out_, game.opponentScore);
            out_ += "</td>";
            return;
        }
        out_ += kCell;
        AppendInt(out_, game.score);
        out_ += ':';
        AppendInt(out_, game.opponentScore);
        out_ += "</td>";
        out_ += kCell;
        out_ += HalfPointsText(halfPoints_);
        out_ += ':';
        out_ += HalfPointsText(opponentHalfPoints_);
        out_ += "</td>";
        out_ += kCell;
        AppendInt(out_, smallPoints_);
        out_ += ':';
        AppendInt(out_, opponentSmallPoints_);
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
    TourCellCache& tours_;
    std::int64_t rowNumber_ = 0;
    // 64 bits: no sum of 32-bit scores can overflow.
    std::int64_t halfPoints_ = 0;
    std::int64_t opponentHalfPoints_ = 0;
    std::int64_t smallPoints_ = 0;
    std::int64_t opponentSmallPoints_ = 0;
};

std::string OpponentPage(const Player_& player, const std::string& heading,
                         const GPlayer_& opponent, TourCellCache& tours) {
    std::string page = ContentPageBegin(player.name);
    page.reserve(page.size() + 1024 + opponent.games.size() * 512);
    page += heading;
    page += HtmlText(opponent.name);
    page += "</h2>";
    page += "<table border=\"1\" width=\"99%\">\n";
    page += HeaderRow();
    OpponentTable table(page, tours);
    for (const GameRef& ref : opponent.games) table.AddRow(ref);
    page += "</table>\n";
    page += kContentPageEnd;
    return page;
}

}  // namespace

void GeneratePlayersPages(const SiteWriter& writer, const Player_& player,
                          const RegionalDates& dates) {
    std::list<GPlayer_> opponents = GatherByOpponent(player);
    SortOpponents(opponents);

    writer.CreateDirectory("players");
    const std::vector<std::string> fileNames = OpponentFileNames(opponents);
    std::string links;
    auto fileName = fileNames.begin();
    for (const GPlayer_& opponent : opponents)
        links += "<a href=\"" + *fileName++ + "\" target=\"right\">" + HtmlText(opponent.name) +
                 "</a><br>\n";
    writer.WritePage("players/index.html", MenuPage(player.name, links));

    TourCellCache tours(dates);
    const std::string heading = "<h2>" + HtmlText(player.name) + " - ";
    fileName = fileNames.begin();
    for (const GPlayer_& opponent : opponents)
        writer.WritePage("players/" + *fileName++, OpponentPage(player, heading, opponent, tours));
}

}  // namespace rach::site
