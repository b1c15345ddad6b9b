// The site generator under faults: a site root or one of its directories that is a file, and
// opponent names from a listing that hold path characters. Generation must stop with a message
// naming the path, and nothing may ever be written outside the site root.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "fault_support.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/names.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using fault::Snapshot;
using rach::testing::MakePlayers;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

using fault::Dates;
using fault::Today;

// Both suites below use this type: in the first the path is a file where a directory belongs, in
// the second a directory where a page belongs.
struct BlockedPath {
    const char* suffix;  // relative to the site root; "" for the root itself
};

class SitePathThatIsAFile : public ::testing::TestWithParam<BlockedPath> {};

TEST_P(SitePathThatIsAFile, StopsWithTheReasonAndWritesNothingOutsideTheRoot) {
    const std::string suffix = GetParam().suffix;
    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start";
    fs::create_directory(start);
    // This file lies beside the site, so a write that strays into the start directory has
    // something to damage and the snapshots would show it.
    WriteBytes(start / "stat.dat", "nie ruszać\n");
    const fs::path root = start / "site";
    // Appending an empty path would add a trailing slash, giving "start/site/" instead of
    // "start/site", so the root case uses the root path unchanged.
    const fs::path blocked = suffix.empty() ? root : root / suffix;
    // For the root case the name must stay free, because the plain file itself takes it. The other
    // cases need the root as a real directory to hold the file.
    if (!suffix.empty()) fs::create_directory(root);
    WriteBytes(blocked, "zwykły plik");
    const fault::TreeSnapshot before = Snapshot(scratch.path());

    // The fixed seed and shape give one player with three tours of four games, the same on each
    // run.
    Player_ player =
        MakePlayers({.players = 1, .toursPerPlayer = 3, .gamesPerTour = 4, .seed = 11}).front();
    player.directory = "site";
    try {
        site::GenerateSite(start.string(), player, Dates(), Today());
        // FAIL returns from the test, so the checks after the try block run only when a FileError
        // was caught.
        FAIL() << "generation reported success with " << blocked << " a file";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(blocked.string()), std::string::npos) << message;
        EXPECT_NE(message.find(ErrnoText(EEXIST)), std::string::npos) << message;
    }

    const fault::TreeSnapshot after = Snapshot(scratch.path());
    // Pages may already have been written under the root before generation stopped, so only the
    // rest of the tree must be unchanged. The blocked file lies inside the excluded part and is
    // checked on its own below.
    EXPECT_EQ(fault::Outside(after, "start/site"), fault::Outside(before, "start/site"));
    EXPECT_EQ(ReadBytes(blocked), "zwykły plik");
    EXPECT_TRUE(fs::is_regular_file(blocked));
}

INSTANTIATE_TEST_SUITE_P(Paths, SitePathThatIsAFile,
                         ::testing::Values(BlockedPath{""}, BlockedPath{"frames"},
                                           BlockedPath{"players"}, BlockedPath{"stats"}),
                         [](const auto& info) {
                             // GoogleTest does not accept an empty test name, so the case with the
                             // empty suffix is called "root".
                             return std::string(*info.param.suffix ? info.param.suffix : "root");
                         });

class SitePageThatIsADirectory : public ::testing::TestWithParam<BlockedPath> {};

TEST_P(SitePageThatIsADirectory, StopsWithTheReasonAndLeavesTheDirectory) {
    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start";
    const fs::path blocked = start / "site" / GetParam().suffix;
    // This makes the parents too: for "frames/info.html" the site root, frames and a directory
    // named info.html all come into being. The inner folder keeps that directory from being empty,
    // so neither rmdir nor a rename could quietly replace it.
    fs::create_directories(blocked / "w_srodku");
    const fault::TreeSnapshot before = Snapshot(scratch.path());

    Player_ player =
        MakePlayers({.players = 1, .toursPerPlayer = 3, .gamesPerTour = 4, .seed = 12}).front();
    player.directory = "site";
    try {
        site::GenerateSite(start.string(), player, Dates(), Today());
        FAIL() << "generation reported success with " << blocked << " a directory";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(blocked.string()), std::string::npos) << message;
        // The reason differs from the suite above: here the name of a page is taken by a
        // directory, so the text of EISDIR is expected and not that of EEXIST.
        EXPECT_NE(message.find(ErrnoText(EISDIR)), std::string::npos) << message;
    }
    EXPECT_EQ(fault::Outside(Snapshot(scratch.path()), "start/site"),
              fault::Outside(before, "start/site"));
    EXPECT_TRUE(fs::is_directory(blocked / "w_srodku"));
}

INSTANTIATE_TEST_SUITE_P(Pages, SitePageThatIsADirectory,
                         ::testing::Values(BlockedPath{"index.html"},
                                           BlockedPath{"frames/info.html"},
                                           BlockedPath{"players/index.html"},
                                           BlockedPath{"stats/tours.html"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "frames/info.html" becomes "frames_info_html".
                             std::string name = info.param.suffix;
                             for (char& c : name)
                                 if (c == '/' || c == '.') c = '_';
                             return name;
                         });

TEST(OpponentNamesWithPathCharacters, NeverMakeAFileOutsidePlayers) {
    // A dash-line listing whose opponents' name words are paths.
    const std::string listing =
        "Turniej\n"
        "\n"
        "1 Adam Zet 120\n"
        "Rn St Pl Przeciwnik Rank Wynik\n"
        "\n"
        "--------------------------------------------------------------\n"
        "1 5 2 ../../.. ../ucieczka 130 W 350:290\n"
        "2 7 1 ..\\..\\.. ..\\ucieczka 145 P 300:310\n"
        "3 1 1 /etc passwd 100 W 400:1\n"
        "4 2 2 C:\\Windows\\ system32 100 W 1:400\n"
        "5 3 1 ../../.. .. 110 P 200:300\n"
        "5 3 1 ../.. ucieczka 110 P 200:300\n"
        "5 3 1 . .. 110 P 200:300\n"
        "6 4 1 a/b c/d 120 W 320:310\n"
        "7 6 1 Ewa|<>*? \"&%#: 130 W 330:300\n"
        "\n";
    import::ListingSection section = import::ReadListingBytes(listing, "Adam Zet");
    ASSERT_TRUE(section.found);
    // All nine game lines must have been read. A line the reader skipped would leave its name
    // untried, and the test could pass without having met it.
    ASSERT_EQ(section.games.size(), 9u);

    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start";
    // The extra folder beside the site is part of the first snapshot, so a page that landed in it
    // would also be noticed.
    fs::create_directories(start / "inny");
    WriteBytes(start / "stat.dat", "nie ruszać\n");
    const fault::TreeSnapshot before = Snapshot(scratch.path());

    Player_ player;
    player.name = "Adam Zet";
    player.directory = "site";
    Tour_& tour = player.tours.emplace_back();
    tour.name = "Turniej";
    tour.date = Today();
    import::ApplySection(tour, std::move(section));
    site::GenerateSite(start.string(), player, Dates(), Today());

    const fault::TreeSnapshot after = Snapshot(scratch.path());
    EXPECT_EQ(fault::Outside(after, "start/site"), fault::Outside(before, "start/site"));

    // The set merges equal file names. Slashes and backslashes both end up as underscores and the
    // space between the words disappears, so two of the opponents give the same name here and the
    // numbered page has to be added by hand.
    std::set<std::string> expected = {"index.html"};
    for (const Game_& game : tour.games) expected.insert(site::OpponentFileName(game.opponent));
    // "../../.. ../ucieczka" and "..\..\.. ..\ucieczka" share a stem: the later one in the
    // index gets its own page.
    expected.insert(".._.._...._ucieczka_2.html");
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(start / "site" / "players")) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        written.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches a page that is missing as well as one under an unexpected name.
    EXPECT_EQ(written, expected);
    // The snapshot is recursive, so this also finds deeper files: "start/site/players/a/b.html"
    // would have the parent "start/site/players/a" and fail.
    for (const auto& [path, contents] : after) {
        if (path.rfind("start/site/players/", 0) == 0) {
            EXPECT_EQ(fs::path(path).parent_path(), "start/site/players") << path;
        }
    }
}

}  // namespace
}  // namespace rach
