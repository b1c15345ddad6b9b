/*
 * Builds the record pages and their menu as strings and writes them, with the tournament summary,
 * into the stats directory. One call of CollectRecordTables supplies both the record tables and
 * the tallies that the summary needs. The page names come from the record kinds, in the menu
 * links, in the name list and in the writing alike, so a renamed page stays consistent across the
 * three.
 */
#include "site/stats_pages.h"

#include <string_view>

#include "base/number_text.h"
#include "base/text.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/tour_summary.h"

namespace rach::site {

namespace {

constexpr std::string_view kDataCell = "<td bgcolor=\"DDEE99\" align=\"center\">";

// The label goes through PageText, but the page name is inserted as it stands and must need no
// escaping. The target makes the link open in the frame called "right".
std::string MenuLink(std::string_view page, std::string_view utf8Label) {
    return "<a href=\"./" + std::string(page) + "\" target=\"right\">" + PageText(utf8Label) +
           "</a><br>\n";
}

}  // namespace

std::string StatsMenuPage(const Player_& player) {
    std::string links = MenuLink("tours.html", "Podsumowanie turniejów");
    for (const RecordKind& kind : kRecordKinds) links += MenuLink(kind.page, kind.menuLabel);
    return MenuPage(player.name, links);
}

std::string RecordPage(const RecordTable& table, const Player_& player,
                       const RegionalDates& dates) {
    const RecordKind& kind = table.kind();
    std::string body = "<h2>" + PageText(kind.heading) + "</h2>";
    body += "<table border=\"1\" width=\"99%\">\n";
    // The header row holds only letters that both code pages place alike.
    body += "<tr><td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">" +
            PageText(kind.keyHeader) +
            "</td><td bgcolor=\"D0E090\" width=\"35%\" align=\"center\">przeciwnik</td>"
            "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">wynik</td>"
            "<td bgcolor=\"D0E090\" width=\"25%\" align=\"center\">turniej</td>"
            "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">data</td></tr>\n";
    // Rows follow the table's own order. Both pointers of an entry are dereferenced unchecked, and
    // the games and tournaments they point to must outlive the table.
    for (const RecordTable::Entry& entry : table) {
        const Game_& game = *entry.ref.game;
        const Tour_& tour = *entry.ref.tour;
        body += "<tr>";
        body += kDataCell;
        body += IntToStr(entry.key);
        body += "</td>";
        body += kDataCell;
        AppendHtmlText(body, game.opponent);
        body += "</td>";
        body += kDataCell;
        body += IntToStr(game.score) + ":" + IntToStr(game.opponentScore);
        body += "</td>";
        body += kDataCell;
        AppendHtmlText(body, tour.name);
        body += "</td>";
        body += kDataCell;
        body += dates.ShortDate(tour.date);
        body += "</td></tr>\n";
    }
    body += "</table>\n";
    return ContentPage(player.name, body);
}

// Appends to names and keeps what is there. The paths are relative to the site root and must match
// what GenerateStatsPages writes, so a page added there belongs here too.
void AddStatsPageNames(std::vector<std::string>& names) {
    names.emplace_back("stats/index.html");
    for (const RecordKind& kind : kRecordKinds) names.push_back("stats/" + std::string(kind.page));
    names.emplace_back("stats/tours.html");
}

// A failed write throws out of this function and leaves the pages written before it on the disk.
void GenerateStatsPages(const SiteWriter& writer, const Player_& player,
                        const RegionalDates& dates) {
    // Every table is complete before the first page is written.
    std::vector<TourTally> tallies;
    // Also fills tallies, which the summary below reads as one entry per tournament in list order.
    const RecordTables tables = CollectRecordTables(player, &tallies);
    writer.CreateDirectory("stats");
    writer.WritePage("stats/index.html", StatsMenuPage(player));
    for (const RecordTable& table : tables)
        writer.WritePage("stats/" + std::string(table.kind().page),
                         RecordPage(table, player, dates));
    // This text already ends its lines with CR LF; WritePage would put a second CR before each
    // line feed.
    writer.WriteCrLfPage("stats/tours.html", TourSummaryCrLfPage(player, dates, tallies));
}

}  // namespace rach::site
