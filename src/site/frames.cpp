#include "site/frames.h"

#include "site/generators.h"
#include "site/html.h"

namespace rach::site {

std::string FrameSetPage(const Player_& player) {
    return "<html>\n" + TitledHead(player.name) +
           "<frameset rows=\"15%,*\">\n"
           "<frame scrolling=\"auto\" src=\"./frames/top.html\">\n"
           "<frame scrolling=\"auto\" src=\"./frames/bottom.html\">\n"
           "</frameset>\n</html>\n";
}

std::string TitleBarPage(const Player_& player) {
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
    page += "Wygenerowane dnia: " + ToIso88592(dates.LongDate(today)) + "<br>\n";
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

void GenerateFrames(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                    DateTime today, const SiteOptions& options) {
    writer.CreateDirectory("");
    writer.WritePage("index.html", FrameSetPage(player));
    writer.CreateDirectory("frames");
    writer.WritePage("frames/top.html", TitleBarPage(player));
    writer.WritePage("frames/bottom.html", BottomFramesPage());
    writer.WritePage("frames/leftindex.html", LeftMenuPage(options.extras));
    writer.WritePage("frames/info.html", InfoPage(player, dates, today));
}

}  // namespace rach::site
