// extras/index.html and the writing of the whole section.

#include <iterator>

#include "site/extras.h"
#include "site/extras_html.h"
#include "site/generators.h"

namespace rach::site {

namespace {

// What each page of kExtrasPages shows, in the same order.
constexpr std::string_view kDescriptions[] = {
    "ranking zawodnika w kolejnych turniejach i ranking turniejowy z podsumowania",
    "partie, wyniki i małe punkty z każdym rywalem",
    "wyniki w kolejnych latach",
    "ostatnie partie i najdłuższe serie",
    "wyniki według różnicy rankingów",
    "histogram małych punktów zawodnika i rywali",
};
// Stops the build when a page is added without its description, or the reverse. It compares only
// the counts, so two swapped descriptions would pass.
static_assert(std::size(kDescriptions) == std::tuple_size_v<decltype(kExtrasPages)>);

}  // namespace

// Links are relative to the directory of this page. The index itself isn't in kExtrasPages, so the
// list doesn't link to its own page; the menu adds that entry separately.
std::string ExtrasIndexPage(const Player_& player) {
    std::string body = "<ul>\n";
    for (std::size_t i = 0; i < kExtrasPages.size(); ++i) {
        body += "<li><a href=\"";
        body += kExtrasPages[i].file;
        body += "\">";
        body += EscapeUtf8(kExtrasPages[i].title);
        body += "</a>: ";
        body += EscapeUtf8(kDescriptions[i]);
        body += "</li>\n";
    }
    body += "</ul>\n";
    return ExtrasPage(player, "index.html", "Wykresy i bilanse", body);
}

void GenerateExtrasPages(const SiteWriter& writer, const Player_& player,
                         const RegionalDates& dates) {
    // Directories come before the pages that are written into them.
    writer.CreateDirectory("");
    writer.CreateDirectory("extras");
    writer.WritePage("extras/style.css", ExtrasStyleSheet());
    writer.WritePage("extras/index.html", ExtrasIndexPage(player));
    // The names from here on must match the file fields of kExtrasPages, from which menu and index
    // build their links; an entry there without a page written here would be a dead link.
    writer.WritePage("extras/ranking.html", RatingPage(player, dates));
    writer.WritePage("extras/rywale.html", RivalsPage(player, dates));
    writer.WritePage("extras/sezony.html", SeasonsPage(player));
    writer.WritePage("extras/serie.html", StreaksPage(player, dates));
    writer.WritePage("extras/wg-rankingu.html", RatingBandsPage(player));
    writer.WritePage("extras/punkty.html", PointsPage(player));
}

}  // namespace rach::site
