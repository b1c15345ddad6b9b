// The site root with the frameset start page and the four frame pages.

#include <string>

#include "site/generators.h"

namespace rach::site {

namespace {

const char* const kMenuBody =
    "<body bgcolor=\"#D0E090\" text=\"#000000\" link=\"#004400\" alink=\"#00DD00\" "
    "vlink=\"#008800\">\n<center>\n";

std::string InfoPage(const Player_& player, const RegionalDates& dates, DateTime today) {
    std::string page = "<html>\n";
    page += kUntitledHead;
    page += "<body bgcolor=\"#E2F292\" text=\"#000000\">\n<center>\n";
    page += "Rachowniki dla gracza: " + HtmlText(player.name) + "<br>\n";
    page += "Wygenerowane dnia: " + ToIso88592(dates.LongDate(today)) + "<br>\n";
    page += ToIso88592("Obejmuj\xB9 turnieje:") + "<br>\n";
    for (const Tour_& tour : player.tours)
        page += HtmlText(tour.name) + " (" + dates.ShortDate(tour.date) + ")<BR>\n";
    page += "</center>\n</body>\n</html>\n";
    return page;
}

}  // namespace

void GenerateFrames(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                    DateTime today) {
    writer.CreateDirectory("");
    writer.WritePage("index.html",
                     "<html>\n" + TitledHead(player.name) +
                         "<frameset rows=\"15%,*\">\n"
                         "<frame scrolling=\"auto\" src=\"./frames/top.html\">\n"
                         "<frame scrolling=\"auto\" src=\"./frames/bottom.html\">\n"
                         "</frameset>\n</html>\n");
    writer.CreateDirectory("frames");
    writer.WritePage("frames/top.html",
                     std::string("<html>\n") + kUntitledHead +
                         "<body bgcolor=\"#AABB66\" text=\"#001100\">\n<center>\n"
                         "<h1>Rachowniki dla zawodnika: " + HtmlText(player.name) +
                         "</h1>\n</center>\n</body>\n</html>\n");
    writer.WritePage("frames/bottom.html",
                     std::string("<html>\n") + kUntitledHead +
                         "<frameset cols=\"20%,*\">\n"
                         "<frame scrolling=\"auto\" name=\"left\" src=\"./leftindex.html\">\n"
                         "<frame scrolling=\"auto\" name=\"right\" src=\"./info.html\">\n"
                         "</frameset>\n</html>\n");
    writer.WritePage("frames/leftindex.html",
                     std::string("<html>\n") + kUntitledHead + kMenuBody +
                         "<a href=\"../stats/index.html\">Rachowniki og\xF3lne</a><br>\n"
                         "<a href=\"../players/index.html\">Partie turniejowe</a><br>\n"
                         "<a href=\"./info.html\" target=\"right\">Informacje</a><br>\n"
                         "</center>\n</body>\n</html>\n");
    writer.WritePage("frames/info.html", InfoPage(player, dates, today));
}

}  // namespace rach::site
