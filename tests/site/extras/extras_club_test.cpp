// The club page: a small club of two members who played each other and one who did not.

#include <gtest/gtest.h>

#include <regex>

#include "base/date_time.h"
#include "extras_fixture.h"
#include "platform/file_io.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/site_writer.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::FreshDirectory;
using testing::ReadBytes;

Game_ GameWith(const char* opponent, std::int32_t round, std::int32_t score,
               std::int32_t opponentScore) {
    return Game_{.opponent = Cp1250Text(opponent),
                 .round = round,
                 .opponentRank = 150,
                 .score = score,
                 .opponentScore = opponentScore};
}

struct Club {
    Players players;
    std::vector<const Player_*> members;

    Club() {
        const DateTime spring = EncodeDate(2024, 4, 6).value();
        const DateTime autumn = EncodeDate(2024, 10, 5).value();
        // Anna beat Bogdan and drew with him, in her own record; his record holds the loss.
        players.push_back(Player_{Cp1250Text("Anna Źdźbło"), "anna", {}});
        players.back().tours.push_back(Tour_{Cp1250Text("Jesień"), autumn, 160, {}});
        players.back().tours.push_back(Tour_{"Wiosna", spring, 150, {}});
        players.back().tours.front().games = {GameWith("Bogdan Kot", 1, 400, 350),
                                              GameWith("Obcy Gość", 2, 300, 310)};
        players.back().tours.back().games = {GameWith("Bogdan Kot", 1, 330, 330),
                                             GameWith("Bogdan Kot", 2, 400, 1)};  // walkover
        players.push_back(Player_{"Bogdan Kot", "kluby\\bogdan kot", {}});
        players.back().tours.push_back(Tour_{Cp1250Text("Jesień"), autumn, 0, {}});
        players.back().tours.back().games = {GameWith("Anna Źdźbło", 1, 350, 400)};
        players.push_back(Player_{"Celina & <Syn>", "celina", {}});
        players.back().tours.push_back(Tour_{"Wiosna", spring, 140, {}});
        players.back().tours.back().games = {GameWith("Obcy Gość", 1, 300, 290)};
        for (const Player_& player : players) members.push_back(&player);
    }
};

TEST(ClubPage, OneRowPerMemberAndTheTalliesBetweenMembers) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Club club;
    const std::string page = ClubPage(club.members, dates);

    const std::regex member(
        "<tr><td class=\"t\" data-v=\"[0-9]+\"><a href=\"([^\"]*)\">([^<]*)</a></td><td>([0-9]+)"
        "</td><td>([0-9.]*)</td><td[^>]*>([0-9]*)</td><td class=\"t\">([^<]*)</td>"
        "<td[^>]*>([^<]*)</td></tr>");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), member);
         it != std::sregex_iterator(); ++it) {
        std::string row;
        for (std::size_t i = 1; i < it->size(); ++i) row += std::string((*it)[i]) + "|";
        rows.push_back(row);
    }
    // Games and per cent as the summary counts (the walkover too); the rating of the latest
    // rated tournament by date; the latest tournament by date, whatever the list's order.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "../anna/index.html|Anna Źdźbło|4|62.50|160|Jesień|5.10.2024|",
                        "../kluby/bogdan%20kot/index.html|Bogdan Kot|1|0.00||Jesień|5.10.2024|",
                        "../celina/index.html|Celina &amp; &lt;Syn&gt;|1|100.00|140|Wiosna|"
                        "6.04.2024|"}))
        << page;

    // The cross table holds the two who met, each cell from the row's own games without
    // walkovers; Celina met nobody of the club.
    const std::size_t games = page.find("<table id=\"club-games\">");
    ASSERT_NE(games, std::string::npos) << page;
    const std::string cross = page.substr(games, page.find("</table>", games) - games);
    EXPECT_EQ(cross.find("Celina"), std::string::npos) << cross;
    EXPECT_NE(
        cross.find("<thead><tr><th scope=\"col\" class=\"t\">zawodnik</th><th scope=\"col\">Anna "
                   "Źdźbło</th><th scope=\"col\">Bogdan Kot</th></tr></thead>"),
        std::string::npos)
        << cross;
    EXPECT_NE(cross.find(">Anna Źdźbło</a></th><td>×</td><td>1–1–0</td></tr>"), std::string::npos)
        << cross;
    EXPECT_NE(cross.find(">Bogdan Kot</a></th><td>0–0–1</td><td>×</td></tr>"), std::string::npos)
        << cross;
}

TEST(ClubPage, AClubWithoutMembersOrMeetingsSaysSo) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const std::string none = ClubPage({}, dates);
    EXPECT_NE(none.find("<p class=\"empty\">Brak graczy z turniejami.</p>"), std::string::npos);
    const Club club;
    const std::string alone = ClubPage({club.members.back()}, dates);
    EXPECT_NE(alone.find("<p class=\"empty\">Brak partii między zawodnikami klubu.</p>"),
              std::string::npos)
        << alone;
}

TEST(ClubPage, IsWrittenUnderTheStartDirectoryAndNeverOverAMembersSite) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Club club;
    const fs::path start = FreshDirectory("club");
    // No member's site is there yet: each is named without a link, which would lead nowhere.
    GenerateClubPage(start.string(), club.members, dates);
    EXPECT_EQ(testing::FilesUnder(start / "klub"),
              (std::set<std::string>{"index.html", "skrypt.js", "style.css"}));
    EXPECT_EQ(ReadBytes(start / "klub" / "index.html"),
              CrLfText(ClubPage(club.members, dates, club.members)));
    EXPECT_EQ(ReadBytes(start / "klub" / "style.css"), CrLfText(ExtrasStyleSheet()));
    // Their sites generated, every one is linked.
    for (const Player_* member : club.members)
        GenerateSite(start.string(), *member, dates, rach::testing::TestToday());
    GenerateClubPage(start.string(), club.members, dates);
    EXPECT_EQ(ReadBytes(start / "klub" / "index.html"), CrLfText(ClubPage(club.members, dates)));

    club.players.back().directory = "Klub/";
    const std::string before = ReadBytes(start / "klub" / "index.html");
    try {
        GenerateClubPage(start.string(), club.members, dates);
        ADD_FAILURE() << "a member's site in klub/ was overwritten";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("zawodnika Celina & <Syn>"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadBytes(start / "klub" / "index.html"), before);
}

}  // namespace
}  // namespace rach::site
