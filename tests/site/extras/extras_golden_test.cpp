// The section's pages byte for byte, and the classic site around it: unchanged with the option
// off, one menu line more with it on.

#include <gtest/gtest.h>

#include <regex>

#include "base/date_time.h"
#include "extras_fixture.h"
#include "site/extras.h"
#include "site/generators.h"
#include "support/fixtures.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::FilesUnder;
using testing::FixturePlayer;
using testing::FreshDirectory;
using testing::ReadBytes;

const fs::path kGolden = rach::testing::Fixtures("site/extras") / "golden";
const DateTime kToday = EncodeDate(2024, 10, 15).value();

TEST(ExtrasPages, MatchTheExpectedBytes) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const fs::path start = FreshDirectory("golden");
    GenerateExtrasPages(SiteWriter(start.string(), player.directory), player, dates);

    const fs::path expected = kGolden / "expected";
    const std::set<std::string> files = FilesUnder(expected);
    ASSERT_EQ(FilesUnder(start / "strona"), files);
    for (const std::string& file : files)
        EXPECT_EQ(ReadBytes(start / "strona" / file), ReadBytes(expected / file)) << file;
}

// The classic pages of both classic fixtures as their own golden tests expect them.
struct ClassicFixture {
    fs::path statDat;
    std::string directory;
};
const ClassicFixture kClassic[] = {
    {rach::testing::Fixtures("site/pages") / "golden" / "stat.dat", "strona"},
    {rach::testing::Fixtures("site/stats") / "golden" / "stat.dat", "stas"}};

std::map<std::string, std::string> Site(const fs::path& root) {
    std::map<std::string, std::string> pages;
    for (const std::string& file : FilesUnder(root)) pages[file] = ReadBytes(root / file);
    return pages;
}

TEST(ExtrasOption, OffLeavesTheClassicSiteAsItWasOnAddsOnlyTheMenuLink) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    for (const ClassicFixture& fixture : kClassic) {
        const Player_ player = testing::LoadPlayer(fixture.statDat, dates);
        const fs::path plain = FreshDirectory("plain");
        const fs::path off = FreshDirectory("off");
        const fs::path on = FreshDirectory("on");
        GenerateSite(plain.string(), player, dates, kToday);
        GenerateSite(off.string(), player, dates, kToday, SiteOptions{false});
        GenerateSite(on.string(), player, dates, kToday, SiteOptions{true});

        const auto plainSite = Site(plain / fixture.directory);
        const auto offSite = Site(off / fixture.directory);
        auto onSite = Site(on / fixture.directory);
        EXPECT_EQ(offSite, plainSite) << fixture.statDat;
        EXPECT_FALSE(fs::exists(off / fixture.directory / "extras"));

        // With the option: the same classic pages, but for one line of the menu.
        const std::string menu = "frames/leftindex.html";
        std::string withoutLink = onSite[menu];
        const std::string link =
            "<a href=\"../extras/index.html\" target=\"right\">Wykresy i bilanse</a><br>\r\n";
        const std::size_t at = withoutLink.find(link);
        ASSERT_NE(at, std::string::npos) << withoutLink;
        EXPECT_EQ(withoutLink.substr(at + link.size())
                      .rfind("<a href=\"./info.html\" target=\"right\">Informacje</a>", 0),
                  0u)
            << "the link stands right before Informacje";
        withoutLink.erase(at, link.size());
        EXPECT_EQ(withoutLink, plainSite.at(menu));
        onSite[menu] = withoutLink;
        for (auto it = onSite.begin(); it != onSite.end();)
            it = it->first.rfind("extras/", 0) == 0 ? onSite.erase(it) : std::next(it);
        EXPECT_EQ(onSite, plainSite) << fixture.statDat;
        EXPECT_EQ(FilesUnder(on / fixture.directory / "extras").size(), 8u);
    }
}

TEST(ExtrasPages, PlayerWithoutGamesGetsEveryPageWithEmptyTables) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    for (const bool withTour : {false, true}) {
        Player_ player{"Nowy Gracz", "nowy", {}};
        if (withTour) player.tours.push_back(Tour_{"Bez partii", kToday, 0, {}});
        const fs::path start = FreshDirectory("empty");
        GenerateSite(start.string(), player, dates, kToday, SiteOptions{true});
        for (const char* page :
             {"ranking.html", "rywale.html", "serie.html", "wg-rankingu.html", "punkty.html"}) {
            const std::string bytes = ReadBytes(start / "nowy" / "extras" / page);
            EXPECT_NE(bytes.find("<title>Rachowniki - Nowy Gracz - "), std::string::npos);
            EXPECT_EQ(bytes.find("<svg"), std::string::npos) << page;
            // Rows hold counts only where there are bands; otherwise the bodies are empty.
            if (std::string(page) == "serie.html") {
                EXPECT_NE(bytes.find("<table id=\"recent\">\r\n<thead>"), std::string::npos);
                EXPECT_NE(bytes.find("</thead>\r\n<tbody>\r\n</tbody>"), std::string::npos);
                EXPECT_NE(bytes.find("<td class=\"t\">wygrane</td><td>0</td>"), std::string::npos);
            } else if (std::string(page) != "wg-rankingu.html") {
                EXPECT_EQ(bytes.find("<tr><td"), std::string::npos) << page;
            } else {
                EXPECT_NE(bytes.find("bez rankingu (0 u zawodnika lub rywala) 0, walkowery 0"),
                          std::string::npos);
            }
        }
        const std::string seasons = ReadBytes(start / "nowy" / "extras" / "sezony.html");
        EXPECT_EQ(seasons.find("<tbody>\r\n<tr>") == std::string::npos, !withTour) << seasons;
        EXPECT_NE(seasons.find("<tfoot><tr><td>razem</td><td>" + std::string(withTour ? "1" : "0") +
                               "</td><td>0</td>"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace rach::site
