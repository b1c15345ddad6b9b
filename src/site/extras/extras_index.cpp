// extras/index.html (the profile and the section's pages) and the writing of the whole section.

#include <iterator>

#include "site/extras/extras.h"
#include "site/extras/extras_html.h"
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
// Both arrays are read with one index in ExtrasIndexPage, so a page added without its description
// stops the build instead of reading past the end of the descriptions. Only the counts are
// compared: the matching order has to be kept by hand.
static_assert(std::size(kDescriptions) == std::tuple_size_v<decltype(kExtrasPages)>);

// The files the section writes into extras/, and only those are ever removed from it.
constexpr std::string_view kSectionFiles[] = {
    "style.css",   "skrypt.js",  "index.html",       "ranking.html", "rywale.html",
    "sezony.html", "serie.html", "wg-rankingu.html", "punkty.html",  kRivalsRestFile};

}  // namespace

// The page is the profile block, a note on how the numbers are counted, and a list with one link
// for each entry of kExtrasPages, so a new entry there appears here without a change to this
// function.
std::string ExtrasIndexPage(const SectionData& data, const RegionalDates& dates) {
    std::string body = ProfileBlock(data, dates);
    body +=
        "<p class=\"note\">Partie, wyniki i procent jak w podsumowaniu turniejów: każda partia, "
        "także walkower. Ranking: wpisany przy turnieju; liczy się tylko ranking większy od 0. "
        "Turnieje według dat.</p>\n<ul>\n";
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
    return ExtrasPage(*data.player, "index.html", "Wykresy i bilanse", body);
}

// The data is gathered once and shared by the index and all the charts and tables, so their
// numbers agree. A file written here also has to stand in kSectionFiles, or AddExtrasPageNames
// will not report it and RemoveExtrasPages will leave it behind.
void GenerateExtrasPages(const SiteWriter& writer, const Player_& player,
                         const RegionalDates& dates) {
    const SectionData data = GatherSection(player);
    writer.CreateDirectory("");
    writer.CreateDirectory("extras");
    writer.WritePage("extras/style.css", ExtrasStyleSheet());
    writer.WritePage("extras/skrypt.js", ExtrasScript());
    writer.WritePage("extras/index.html", ExtrasIndexPage(data, dates));
    writer.WritePage("extras/ranking.html", RatingPage(data, dates));
    // The rows' script is written even empty, so that no earlier generation's rows stay.
    const PageWithRest rivals = RivalsPages(data, dates);
    // The page and its rest come from one RivalsPages call and belong together, so both are
    // written on every run.
    writer.WritePage("extras/rywale.html", rivals.page);
    writer.WritePage("extras/" + std::string(kRivalsRestFile), rivals.rest);
    writer.WritePage("extras/sezony.html", SeasonsPage(data));
    writer.WritePage("extras/serie.html", StreaksPage(data, dates));
    writer.WritePage("extras/wg-rankingu.html", RatingBandsPage(data));
    writer.WritePage("extras/punkty.html", PointsPage(data));
}

// Appends to the names already in the vector, with the same directory prefix that the WritePage
// calls use.
void AddExtrasPageNames(std::vector<std::string>& names) {
    for (const std::string_view file : kSectionFiles)
        names.push_back("extras/" + std::string(file));
}

// The directory is a separate argument here, so the file names go in without the prefix.
void RemoveExtrasPages(const SiteWriter& writer) {
    std::vector<std::string_view> files(std::begin(kSectionFiles), std::end(kSectionFiles));
    writer.RemovePages("extras", files);
}

}  // namespace rach::site
