// Regenerating a site: pages whose bytes did not change are not written (their time of change
// stays), the writer counts both kinds, and temporary files a killed generation left beside its
// pages go. Pages of a section switched off are removed.

#include "site/site_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/date_time.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/site_batch.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

const RegionalDates& Dates() { return rach::testing::PolishTestDates(); }

DateTime Day(int day) { return EncodeDate(2024, 5, day).value(); }

Player_ SomePlayer(const std::string& directory, std::uint32_t seed = 5) {
    Player_ player =
        rach::testing::MakePlayers(
            {.players = 1, .toursPerPlayer = 4, .gamesPerTour = 6, .opponentPool = 9, .seed = seed})
            .front();
    player.directory = directory;
    return player;
}

// Every entry under root, relative, with its time of change.
std::map<std::string, fs::file_time_type> Times(const fs::path& root) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            times[fs::relative(entry.path(), root).generic_string()] = entry.last_write_time();
    return times;
}

TEST(UnchangedPages, KeepTheirTimeOfChangeAndAreCountedAsKept) {
    ScratchDirectory start;
    const Player_ player = SomePlayer("site");
    const fs::path root = start.path() / "site";
    const PageCounts fresh = GenerateSite(start.path(), player, Dates(), Day(2), {.extras = true});
    const std::size_t pages = Times(root).size();
    EXPECT_EQ(fresh, (PageCounts{.written = pages, .kept = 0}));

    // The pages dated back; the site's state is the program's own, and one dated back is
    // not the file it names, so it keeps its time.
    const fs::file_time_type long_ago =
        fs::last_write_time(root / "index.html") - std::chrono::hours(24 * 365);
    auto times = Times(root);
    for (auto& [page, time] : times)
        if (page != kSiteStatePath) fs::last_write_time(root / page, time = long_ago);

    EXPECT_EQ(GenerateSite(start.path(), player, Dates(), Day(2), {.extras = true}),
              (PageCounts{.written = 0, .kept = pages}));
    EXPECT_EQ(Times(root), times);

    // Another day changes the date of generation on the information page alone.
    const std::string before = ReadBytes(root / "frames/info.html");
    EXPECT_EQ(GenerateSite(start.path(), player, Dates(), Day(3), {.extras = true}),
              (PageCounts{.written = 1, .kept = pages - 1}));
    for (const auto& [page, time] : Times(root))
        EXPECT_EQ(time == times.at(page), page != "frames/info.html") << page;
    EXPECT_NE(ReadBytes(root / "frames/info.html"), before);

    // A page cut short or grown by another program is written anew though it kept its size or
    // its beginning.
    const std::string index = ReadBytes(root / "index.html");
    std::string altered = index;
    altered.back() = '!';
    WriteBytes(root / "index.html", altered);
    WriteBytes(root / "frames/top.html", ReadBytes(root / "frames/top.html") + "x");
    EXPECT_EQ(GenerateSite(start.path(), player, Dates(), Day(3), {.extras = true}),
              (PageCounts{.written = 2, .kept = pages - 2}));
    EXPECT_EQ(ReadBytes(root / "index.html"), index);
}

TEST(UnchangedPages, AreCountedForEachSiteOfABatch) {
    ScratchDirectory start;
    const Player_ first = SomePlayer("a", 6), second = SomePlayer("b", 7);
    WriteBytes(start.path() / "c", "not a directory");
    const Player_ blocked = SomePlayer("c", 8);
    const std::vector<const Player_*> players = {&first, &second, &blocked};

    std::vector<PageCounts> pages;
    std::vector<std::string> failures =
        GenerateSites(start.path(), players, Dates(), Day(2), {}, 2, &pages);
    EXPECT_EQ(failures[0] + failures[1], "");
    EXPECT_NE(failures[2], "");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (PageCounts{.written = Times(start.path() / "a").size(), .kept = 0}));
    EXPECT_EQ(pages[1], (PageCounts{.written = Times(start.path() / "b").size(), .kept = 0}));
    EXPECT_EQ(pages[2], PageCounts{});

    failures = GenerateSites(start.path(), players, Dates(), Day(2), {}, 2, &pages);
    EXPECT_EQ(pages[0], (PageCounts{.written = 0, .kept = Times(start.path() / "a").size()}));
    EXPECT_EQ(pages[1], (PageCounts{.written = 0, .kept = Times(start.path() / "b").size()}));
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(LeftoverTemporaries, OfTheSitesOwnPagesGoAndEveryOtherFileStays) {
    ScratchDirectory start;
    const fs::path root = start.path() / "site";
    fs::create_directories(root / "frames");
    const std::set<std::string> others = {
        ".index.html.rachowniki-tmp-a1B2c",       // five letters
        ".index.html.rachowniki-tmp-a1B2c3.bak",  // more after them
        ".index.html.rachowniki-tmp-a1B2_3",      // not a letter
        "index.html.rachowniki-tmp-a1B2c3",       // not hidden
        ".notatki.txt.rachowniki-tmp-abcdef",     // of a file the site does not write
        "index.html.XyZ123",                      // stat.dat's old form of name
    };
    for (const std::string& name : others) WriteBytes(root / name, "cudze");
    WriteBytes(root / ".index.html.rachowniki-tmp-a1B2c3", "<html>urwane");
    WriteBytes(root / "frames/.top.html.rachowniki-tmp-Zz9900", "");
    fs::create_directory(root / "frames/.info.html.rachowniki-tmp-abcdef");  // not a file: stays

    GenerateSite(start.path(), SomePlayer("site"), Dates(), Day(2));

    std::set<std::string> expected = others;
    expected.insert({"index.html", "frames", "players", "stats"});
    EXPECT_EQ(Names(root), expected);
    for (const std::string& name : others) EXPECT_EQ(ReadBytes(root / name), "cudze") << name;
    EXPECT_EQ(Names(root / "frames"),
              (std::set<std::string>{".info.html.rachowniki-tmp-abcdef", "top.html", "bottom.html",
                                     "leftindex.html", "info.html"}));
}

TEST(RemovePages, TakesTheNamedFilesAndTheFolderTheyLeaveEmpty) {
    ScratchDirectory start;
    const fs::path folder = start.path() / "site/extras";
    fs::create_directories(folder / "sub.html");  // a folder of a page's name stays
    for (const char* name : {"a.html", "b.html", "notatki.txt"}) WriteBytes(folder / name, "x");
    const SiteWriter writer(start.path(), "site");

    writer.RemovePages("extras", {"a.html", "brak.html", "sub.html"});
    EXPECT_EQ(Names(folder), (std::set<std::string>{"b.html", "notatki.txt", "sub.html"}));
    writer.RemovePages("extras", {"b.html", "notatki.txt"});
    EXPECT_EQ(Names(folder), std::set<std::string>{"sub.html"});
    fs::remove(folder / "sub.html");
    writer.RemovePages("extras", {});
    EXPECT_FALSE(fs::exists(folder));
    writer.RemovePages("extras", {"a.html"});  // nothing there: nothing to do

    // A folder the writer has just written into.
    writer.CreateDirectory("extras");
    writer.WritePage("extras/a.html", "x");
    writer.RemovePages("extras", {"a.html"});
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Names(start.path() / "site"), std::set<std::string>{});
}

}  // namespace
}  // namespace rach::site

namespace rach::site {
namespace {

TEST(NestedSiteRoot, MissingFoldersAreMadeAndARefusedOneLeavesNoEmptyFolder) {
    const ScratchDirectory start("nested");
    GenerateSite(start.path(), SomePlayer("wyniki/pawel"), Dates(), Day(3), SiteOptions{});
    EXPECT_TRUE(fs::is_regular_file(start.path() / "wyniki" / "pawel" / "index.html"));

    // A name no system takes (over 255 units) fails after "nowe/a" was made: both go, while the
    // folder that was there before stays.
    std::string tooLong;
    for (int i = 0; i < 300; ++i) tooLong += "\xB9";  // ą
    EXPECT_THROW(GenerateSite(start.path(), SomePlayer("wyniki/nowe/a/" + tooLong), Dates(), Day(3),
                              SiteOptions{}),
                 FileError);
    EXPECT_TRUE(fs::is_directory(start.path() / "wyniki"));
    EXPECT_FALSE(fs::exists(start.path() / "wyniki" / "nowe"));
}

}  // namespace
}  // namespace rach::site
