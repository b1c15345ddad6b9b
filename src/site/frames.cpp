/*
 * Builds the player's frame set and writes it through a SiteWriter. The root page splits the
 * window into a title bar and a lower part, and the lower part splits again into a menu on the
 * left and a content frame named "right". Menu links reach the content frame by that name, so the
 * two must agree. The page functions only return text; GenerateFrames does the writing and takes
 * the file names from the one list that AddFramePageNames also reports.
 */
#include "site/frames.h"

#include <iterator>

#include "site/generators.h"
#include "site/html.h"

namespace rach::site {

// This is the page with the player's name in its title, because a browser shows the title of the
// outermost document; the framed pages use the untitled head. Its paths start from the site root,
// those in the other pages from frames/.
std::string FrameSetPage(const Player_& player) {
    return "<html>\n" + TitledHead(player.name) +
           "<frameset rows=\"15%,*\">\n"
           "<frame scrolling=\"auto\" src=\"./frames/top.html\">\n"
           "<frame scrolling=\"auto\" src=\"./frames/bottom.html\">\n"
           "</frameset>\n</html>\n";
}

std::string TitleBarPage(const Player_& player) {
    // The first literal becomes a std::string because two plain character pointers can't be added.
    return std::string("<html>\n") + kUntitledHead +
           "<body bgcolor=\"#AABB66\" text=\"#001100\">\n<center>\n"
           "<h1>Rachowniki dla zawodnika: " +
           HtmlText(player.name) + "</h1>\n</center>\n</body>\n</html>\n";
}

std::string BottomFramesPage() {
    return std::string("<html>\n") + kUntitledHead +
           "<frameset cols=\"20%,*\">\n"
           "<frame scrolling=\"auto\" name=\"left\" src=\"./leftindex.html\">\n"
           "<frame scrolling=\"auto\" name=\"right\" src=\"./info.html\">\n"
           "</frameset>\n</html>\n";
}

// Links without a target open in the left frame and replace this menu; those with target "right"
// leave it in place and change the content beside it.
std::string LeftMenuPage(bool extrasLink) {
    return std::string("<html>\n") + kUntitledHead +
           "<body bgcolor=\"#D0E090\" text=\"#000000\" link=\"#004400\" alink=\"#00DD00\" "
           "vlink=\"#008800\">\n<center>\n"
           "<a href=\"../stats/index.html\">" +
           PageText("Rachowniki ogólne") +
           "</a><br>\n"
           "<a href=\"../players/index.html\">Partie turniejowe</a><br>\n" +
           (extrasLink
                ? "<a href=\"../extras/index.html\" target=\"right\">Wykresy i bilanse</a><br>\n"
                : "") +
           "<a href=\"./info.html\" target=\"right\">Informacje</a><br>\n"
           "</center>\n</body>\n</html>\n";
}

std::string InfoPage(const Player_& player, const RegionalDates& dates, DateTime today) {
    std::string page = "<html>\n";
    page += kUntitledHead;
    page += "<body bgcolor=\"#E2F292\" text=\"#000000\">\n<center>\n";
    page += "Rachowniki dla gracza: " + HtmlText(player.name) + "<br>\n";
    // The long date is converted like any other Windows-1250 text, to match the character set the
    // head declares.
    page += "Wygenerowane dnia: " + ToIso88592(dates.LongDate(today)) + "<br>\n";
    // This label has a letter outside ASCII, so it must go through PageText; the pure ASCII labels
    // are the same bytes in both encodings and are written directly.
    page += PageText("Obejmują turnieje:") + "<br>\n";
    for (const Tour_& tour : player.tours) {
        AppendHtmlText(page, tour.name);
        page += " (";
        page += dates.ShortDate(tour.date);
        page += ")<BR>\n";
    }
    page += "</center>\n</body>\n</html>\n";
    return page;
}

namespace {

// The pages GenerateFrames writes, in its order; FramePageNames lists the same.
constexpr std::string_view kFramePages[] = {"index.html", "frames/top.html", "frames/bottom.html",
                                            "frames/leftindex.html", "frames/info.html"};

}  // namespace

void GenerateFrames(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                    DateTime today, const SiteOptions& options) {
    // The empty name stands for the site root itself. Each folder is created before the pages that
    // go into it.
    writer.CreateDirectory("");
    // Names and contents are paired by index, so reordering kFramePages means changing these calls
    // too.
    writer.WritePage(kFramePages[0], FrameSetPage(player));
    writer.CreateDirectory("frames");
    writer.WritePage(kFramePages[1], TitleBarPage(player));
    writer.WritePage(kFramePages[2], BottomFramesPage());
    writer.WritePage(kFramePages[3], LeftMenuPage(options.extras));
    writer.WritePage(kFramePages[4], InfoPage(player, dates, today));
}

// Appends to the list and leaves the names already in it alone.
void AddFramePageNames(std::vector<std::string>& names) {
    names.insert(names.end(), std::begin(kFramePages), std::end(kFramePages));
}

}  // namespace rach::site
