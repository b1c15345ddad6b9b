// The club page: a small club of two members who played each other and one who did not.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "base/date_time.h"
#include "extras_fixture.h"
#include "platform/file_io.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/site_writer.h"
#include "support/players.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::FreshDirectory;
using testing::ReadBytes;

// Names are written here in UTF-8 and converted, because the model holds Windows-1250 text. The
// opponent's rank is fixed at 150, so tests using this helper can't tell opponents apart by
// rating.
Game_ GameWith(const char* opponent, std::int32_t round, std::int32_t score,
               std::int32_t opponentScore) {
    return Game_{.opponent = Cp1250Text(opponent),
                 .round = round,
                 .opponentRank = 150,
                 .score = score,
                 .opponentScore = opponentScore};
}

// The members are pointers into the struct's own players vector. Adding a player later may move
// the elements and leave the pointers dangling, and a copied Club would still point into the
// original.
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
        // The autumn tournament stands first in the list though it is the later one, so code that
        // took the last list entry for the latest would show Wiosna. Anna's four results are a
        // win, a loss, a draw and a walkover won: (2 + 0.5) / 4 gives the 62.50 expected below.
        players.back().tours.front().games = {GameWith("Bogdan Kot", 1, 400, 350),
                                              GameWith("Obcy Gość", 2, 300, 310)};
        players.back().tours.back().games = {GameWith("Bogdan Kot", 1, 330, 330),
                                             GameWith("Bogdan Kot", 2, 400, 1)};  // walkover
        players.push_back(Player_{"Bogdan Kot", "kluby\\bogdan kot", {}});
        // A rank of 0 means no rating, which is why Bogdan's rating cell is expected to be empty.
        // His record has one game, a loss, hence 0.00 per cent.
        players.back().tours.push_back(Tour_{Cp1250Text("Jesień"), autumn, 0, {}});
        players.back().tours.back().games = {GameWith("Anna Źdźbło", 1, 350, 400)};
        players.push_back(Player_{"Celina & <Syn>", "celina", {}});
        players.back().tours.push_back(Tour_{"Wiosna", spring, 140, {}});
        players.back().tours.back().games = {GameWith("Obcy Gość", 1, 300, 290)};
        // Addresses are taken after the last push_back, because an earlier one could have been
        // invalidated when the vector grew.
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
    // Celina has a game, but against an outsider, so this page has a member and yet no meeting to
    // tabulate.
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

TEST(ClubPage, MembersOfOneNameStandOnceInTheCrossTableMarkedWithANote) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Club club;
    // A second Bogdan Kot; Anna's games against "Bogdan Kot" may be against either of them.
    club.players.push_back(Player_{"Bogdan Kot", "drugi", {}});
    club.players.back().tours.push_back(Tour_{"Wiosna", EncodeDate(2024, 4, 6).value(), 0, {}});
    club.players.back().tours.back().games = {GameWith("Anna Źdźbło", 1, 300, 330),
                                              GameWith("Bogdan Kot", 2, 310, 300)};
    club.members.clear();
    for (const Player_& player : club.players) club.members.push_back(&player);
    const std::string page = ClubPage(club.members, dates);

    const std::size_t games = page.find("<table id=\"club-games\">");
    ASSERT_NE(games, std::string::npos) << page;
    const std::string cross = page.substr(games, page.find("</table>", games) - games);
    EXPECT_NE(cross.find("<thead><tr><th scope=\"col\" class=\"t\">zawodnik</th><th "
                         "scope=\"col\">Anna Źdźbło</th><th scope=\"col\">Bogdan "
                         "Kot*</th></tr></thead>"),
              std::string::npos)
        << cross;
    // Anna's games against the name counted once; both Kots' games together, their game
    // against each other under their own name.
    EXPECT_NE(cross.find(">Anna Źdźbło</a></th><td>×</td><td>1–1–0</td></tr>"), std::string::npos)
        << cross;
    EXPECT_NE(cross.find("<th scope=\"row\" class=\"t\">Bogdan Kot*</th><td>0–0–2</td><td>1–0–0"
                         "</td></tr>"),
              std::string::npos)
        << cross;
    EXPECT_NE(page.find("<p class=\"note\">* Tak samo nazywa się kilku zawodników bazy."),
              std::string::npos);
    // Each of them keeps a row of his own among the members.
    EXPECT_EQ(std::count(page.begin(), page.end(), '*'), 5) << page;
    EXPECT_EQ(ClubPage({club.members[0], club.members[1]}, dates).find("Tak samo nazywa"),
              std::string::npos)
        << "the note only where a name is shared";
}

TEST(ClubPage, ALargeClubHasPagesOfMembersAndAPairPagePerMemberAndNoLeftOverPages) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Players large = rach::testing::MakePlayers(
        {.players = 450, .toursPerPlayer = 1, .gamesPerTour = 3, .opponentPool = 450});
    std::vector<const Player_*> members;
    for (const Player_& player : large) members.push_back(&player);
    const fs::path start = FreshDirectory("large-club");
    GenerateClubPage(start.string(), members, dates);

    const std::set<std::string> files = testing::FilesUnder(start / "klub");
    EXPECT_TRUE(files.contains("zawodnicy-2.html"));
    EXPECT_FALSE(files.contains("zawodnicy-3.html"));
    const std::string index = ReadBytes(start / "klub" / "index.html");
    const std::string second = ReadBytes(start / "klub" / "zawodnicy-2.html");
    const auto rows = [](const std::string& page) {
        const std::regex row("<tr><td class=\"t\" data-v=\"([0-9]+)\">");
        std::vector<int> keys;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
             it != std::sregex_iterator(); ++it)
            keys.push_back(std::stoi((*it)[1]));
        return keys;
    };
    // In the name order, 400 on the first page, the rest on the second; both list the pages.
    std::vector<int> keys = rows(index);
    const std::vector<int> rest = rows(second);
    keys.insert(keys.end(), rest.begin(), rest.end());
    std::vector<int> expected(450);
    for (int i = 0; i < 450; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(rows(index).size(), 400u);
    EXPECT_EQ(keys, expected);
    EXPECT_NE(second.find("<a href=\"index.html\">"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"zawodnicy-2.html\">"), std::string::npos);

    // Every member who met others has a pair page under the count of the rivals met; the counts
    // on the page add up to the member's games, walkovers aside.
    const Player_& first = large.front();
    const std::string link = "<a href=\"pary-1.html\">";
    ASSERT_NE(index.find(link) + second.find(link), 2 * std::string::npos);
    const std::string pairs = ReadBytes(start / "klub" / "pary-1.html");
    std::int64_t games = 0;
    const std::regex row("<tr><td class=\"t\">.*?</td><td>([0-9]+)</td>");
    for (auto it = std::sregex_iterator(pairs.begin(), pairs.end(), row);
         it != std::sregex_iterator(); ++it)
        games += std::stoi((*it)[1]);
    std::int64_t expectedGames = 0;
    for (const Tour_& tour : first.tours)
        for (const Game_& game : tour.games)
            if (!IsWalkover(game) && game.opponent != first.name) ++expectedGames;
    EXPECT_EQ(games, expectedGames) << pairs;
    EXPECT_EQ(index.find("<table id=\"club-games\""), std::string::npos) << "no cross table";

    // A smaller club later: the pages of the larger one go.
    const Club club;
    GenerateClubPage(start.string(), club.members, dates);
    EXPECT_EQ(testing::FilesUnder(start / "klub"),
              (std::set<std::string>{"index.html", "skrypt.js", "style.css"}));
}

TEST(ClubPage, AMembersNameLeadsToTheChartsWhereTheMemberHasThem) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Club club;
    const fs::path start = FreshDirectory("club-section");
    GenerateSite(start.string(), *club.members[0], dates, rach::testing::TestToday(),
                 SiteOptions{true});
    GenerateSite(start.string(), *club.members[1], dates, rach::testing::TestToday());
    GenerateClubPage(start.string(), club.members, dates);
    const std::string page = ReadBytes(start / "klub" / "index.html");
    EXPECT_NE(page.find("<a href=\"../anna/extras/index.html\">Anna Źdźbło</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"../kluby/bogdan%20kot/index.html\">Bogdan Kot</a>"),
              std::string::npos);
    // And the charts lead back to the start page, out of any frame.
    EXPECT_NE(ReadBytes(start / "anna" / "extras" / "index.html")
                  .find("<a href=\"../index.html\" target=\"_top\">Strona główna zawodnika</a>"),
              std::string::npos);
}

}  // namespace
}  // namespace rach::site
