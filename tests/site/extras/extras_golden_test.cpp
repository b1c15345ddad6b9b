// The section's pages byte for byte (of a file out of date order), and the classic site around
// it: unchanged with the option off, one menu line more with it on; the section's pages gone
// again when generated without it; empty tables that say so.

#include <gtest/gtest.h>

#include <regex>

#include "base/date_time.h"
#include "extras_fixture.h"
#include "site/extras/extras.h"
#include "site/generators.h"
#include "support/fixtures.h"
#include "support/site_files.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::FilesUnder;
using testing::FixturePlayer;
using testing::FreshDirectory;
using testing::ReadBytes;

const fs::path kGolden = rach::testing::Fixtures("site/extras") / "golden";
// Fixed, since the info page prints the day of generation: with the real clock, sites made before
// and after midnight would differ.
const DateTime kToday = EncodeDate(2024, 10, 15).value();

TEST(ExtrasPages, MatchTheExpectedBytes) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const fs::path start = FreshDirectory("golden");
    GenerateExtrasPages(SiteWriter(start.string(), player.directory), player, dates);

    const fs::path expected = kGolden / "expected";
    const std::set<std::string> files = FilesUnder(expected);
    // Fatal, so the loop below reads only names that exist on both sides. Comparing the sets
    // catches a page too many as well as one too few.
    ASSERT_EQ(FilesUnder(start / "strona"), files);
    for (const std::string& file : files)
        EXPECT_EQ(ReadBytes(start / "strona" / file), ReadBytes(expected / file)) << file;
}

// The classic pages of both classic fixtures as their own golden tests expect them.
struct ClassicFixture {
    fs::path statDat;
    // Has to be the directory that the stat.dat itself names for its player: the generator writes
    // below that one, and the pages are read back from here.
    std::string directory;
};
const ClassicFixture kClassic[] = {
    {rach::testing::Fixtures("site/pages") / "golden" / "stat.dat", "strona"},
    {rach::testing::Fixtures("site/stats") / "golden" / "stat.dat", "stas"}};

// Keyed by relative path, so one == between two maps checks the file names and the contents, the
// latter as WithoutItsFile leaves them.
std::map<std::string, std::string> Site(const fs::path& root) {
    std::map<std::string, std::string> pages;
    for (const std::string& file : FilesUnder(root))
        pages[file] = rach::testing::WithoutItsFile(ReadBytes(root / file));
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
        // If the menu page is absent, operator[] gives an empty string; the search for the link
        // then finds nothing and the ASSERT stops the test.
        std::string withoutLink = onSite[menu];
        const std::string link =
            "<a href=\"../extras/index.html\" target=\"right\">Wykresy i bilanse</a><br>\r\n";
        const std::size_t at = withoutLink.find(link);
        // Fatal, because substr and erase below need a real position; arithmetic on npos would
        // wrap around.
        ASSERT_NE(at, std::string::npos) << withoutLink;
        // rfind with start 0 can match only at the very beginning: 0 means that the rest of the
        // menu starts with the Informacje link, npos that something else follows.
        EXPECT_EQ(withoutLink.substr(at + link.size())
                      .rfind("<a href=\"./info.html\" target=\"right\">Informacje</a>", 0),
                  0u)
            << "the link stands right before Informacje";
        withoutLink.erase(at, link.size());
        EXPECT_EQ(withoutLink, plainSite.at(menu));
        onSite[menu] = withoutLink;
        // The step is in the body: erase hands back the next entry, as the erased iterator is no
        // longer valid. "extras/index.html" goes, "players/index.html" stays.
        for (auto it = onSite.begin(); it != onSite.end();)
            it = it->first.rfind("extras/", 0) == 0 ? onSite.erase(it) : std::next(it);
        EXPECT_EQ(onSite, plainSite) << fixture.statDat;
        EXPECT_EQ(FilesUnder(on / fixture.directory / "extras").size(), 10u);
    }
}

TEST(ExtrasPages, PlayerWithoutGamesGetsEveryPageAndEmptyTablesSaySo) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    // Two ways of having no games: no tournament at all, and one tournament without games. The
    // checks are the same for both, except for sezony.html.
    for (const bool withTour : {false, true}) {
        Player_ player{"Nowy Gracz", "nowy", {}};
        // Neither a rating (0) nor games, so ranking.html still has nothing to list and must show
        // its empty text.
        if (withTour) player.tours.push_back(Tour_{"Bez partii", kToday, 0, {}});
        const fs::path start = FreshDirectory("empty");
        GenerateSite(start.string(), player, dates, kToday, SiteOptions{true});
        const fs::path extras = start / "nowy" / "extras";
        for (const char* page : {"ranking.html", "rywale.html", "serie.html", "wg-rankingu.html",
                                 "punkty.html", "sezony.html", "index.html"}) {
            const std::string bytes = ReadBytes(extras / page);
            EXPECT_NE(bytes.find("<title>Rachowniki - Nowy Gracz - "), std::string::npos);
            // With nothing to plot, a chart must be left out, not drawn empty.
            EXPECT_EQ(bytes.find("<svg"), std::string::npos) << page;
            EXPECT_EQ(bytes.find("<tbody>\r\n</tbody>"), std::string::npos)
                << page << ": an empty table";
        }
        for (const char* page : {"rywale.html", "serie.html", "wg-rankingu.html", "punkty.html"})
            EXPECT_NE(ReadBytes(extras / page).find("<p class=\"empty\">Brak partii.</p>"),
                      std::string::npos)
                << page;
        EXPECT_NE(ReadBytes(extras / "ranking.html")
                      .find("<p class=\"empty\">Brak turniejów z rankingiem lub partiami.</p>"),
                  std::string::npos);
        // The runs stay: all of length 0.
        EXPECT_NE(ReadBytes(extras / "serie.html").find("<td class=\"t\">wygrane</td><td>0</td>"),
                  std::string::npos);
        const std::string seasons = ReadBytes(extras / "sezony.html");
        // Compares two conditions: without a tournament the text must be there (false == false),
        // with one it must be missing (true == true), and the totals row is checked instead.
        EXPECT_EQ(seasons.find("Brak partii.") == std::string::npos, withTour) << seasons;
        if (withTour) {
            EXPECT_NE(seasons.find("<tfoot><tr><td>razem</td><td>0</td>"), std::string::npos);
        }
    }
}

TEST(ExtrasOption, GeneratingWithoutTheSectionRemovesOnlyItsOwnFiles) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const fs::path start = FreshDirectory("removal");
    const fs::path extras = start / "strona" / "extras";
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{true});
    // A file and a directory that the generator did not make: its own pages around them must go,
    // these must stay.
    rach::testing::WriteBytes(extras / "notatki.html", "moje\r\n");
    fs::create_directory(extras / "zdjęcia");
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{false});
    // FilesUnder sees regular files only, hence the separate check for the directory.
    EXPECT_EQ(FilesUnder(extras), (std::set<std::string>{"notatki.html"}));
    EXPECT_TRUE(fs::is_directory(extras / "zdjęcia"));

    // With the foreign entries gone, the next run on and off shows that extras/ itself goes too
    // when the section's pages were all it held.
    fs::remove(extras / "notatki.html");
    fs::remove(extras / "zdjęcia");
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{true});
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{false});
    EXPECT_FALSE(fs::exists(extras));
    EXPECT_TRUE(fs::is_regular_file(start / "strona" / "index.html"));
}

TEST(ExtrasOption, AnExtrasLinkIsNeitherFollowedNorRemoved) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = FixturePlayer(dates);
    const fs::path start = FreshDirectory("link");
    const fs::path elsewhere = FreshDirectory("elsewhere");
    // Named like one of the section's own pages, so that a removal going through the link would
    // delete it and be noticed.
    rach::testing::WriteBytes(elsewhere / "index.html", "cudzy\r\n");
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{false});
    std::error_code ec;
    fs::create_directory_symlink(elsewhere, start / "strona" / "extras", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    GenerateSite(start.string(), player, dates, kToday, SiteOptions{false});
    EXPECT_TRUE(fs::is_symlink(start / "strona" / "extras"));
    EXPECT_EQ(ReadBytes(elsewhere / "index.html"), "cudzy\r\n");
}

}  // namespace
}  // namespace rach::site
