// A large site is generated on several threads: its tree and its state are the bytes a
// generation on one thread writes, and a failure is the one that generation would report.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/file_io.h"
#include "site/generators.h"
#include "site/names.h"
#include "site/site_state.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/site_files.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadSite;
using rach::testing::ScratchDirectory;

const DateTime kToday = EncodeDate(2024, 5, 2).value();

// Large enough for the generation to use its threads: thousands of games, hundreds of opponents.
Player_ LargePlayer() {
    // That makes 150 times 20, or 3000 games, with up to 900 opponents. The seed is fixed, so the
    // tests here work on the same records.
    Player_ player = std::move(rach::testing::MakePlayers({.players = 1,
                                                           .toursPerPlayer = 150,
                                                           .gamesPerTour = 20,
                                                           .opponentPool = 900,
                                                           .seed = 17})
                                   .front());
    player.directory = "site";
    return player;
}

// The two settings differ in the number of threads alone, so a difference between the trees can
// come from nothing else.
constexpr SiteOptions kOneThread{.threads = 1};
constexpr SiteOptions kEightThreads{.threads = 8};

TEST(SiteOnThreads, WritesTheTreeAndStateOfOneThread) {
    Player_ player = LargePlayer();
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    ScratchDirectory serial;
    ScratchDirectory concurrent;
    const PageCounts one = GenerateSite(serial.path(), player, dates, kToday, kOneThread);
    const PageCounts eight = GenerateSite(concurrent.path(), player, dates, kToday, kEightThreads);
    EXPECT_EQ(one, eight);
    const auto expected = ReadSite(serial.path() / "site");
    ASSERT_TRUE(expected.contains(std::string(kSiteStatePath)));
    EXPECT_TRUE(ReadSite(concurrent.path() / "site") == expected);

    // Again after one more tournament, over the site left a while ago (its state newer than
    // every page): the pages kept and the pages written, and the state, are still those of one
    // thread.
    rach::testing::WaitForTheClockToPass(concurrent.path() / "site");
    fs::remove(concurrent.path() / "site" / kSiteStatePath);
    GenerateSite(concurrent.path(), player, dates, kToday, kEightThreads);
    Tour_ tour = player.tours.front();
    tour.name = "Nowy";
    tour.date = player.tours.back().date + 7;
    player.tours.push_back(std::move(tour));
    const PageCounts again = GenerateSite(concurrent.path(), player, dates, kToday, kEightThreads);
    ScratchDirectory fresh;
    const PageCounts whole = GenerateSite(fresh.path(), player, dates, kToday, kOneThread);
    EXPECT_EQ(again.written + again.kept, whole.written);
    EXPECT_GT(again.kept, 10 * again.written);
    EXPECT_TRUE(ReadSite(concurrent.path() / "site") == ReadSite(fresh.path() / "site"));
}

// The opponent pages of the player, in the index's order.
std::vector<std::string> OpponentPages(const Player_& player) {
    std::vector<std::string> names;
    AddPlayersPageNames(player, names);
    // AddPlayersPageNames puts the index first, so the list is not empty here. The names left
    // start from the site root, as in "players/...".
    names.erase(names.begin());  // the index
    return names;
}

std::string FailureOf(const ScratchDirectory& start, const Player_& player, PageCounts& pages) {
    const SiteWriter writer(start.path(), player.directory);
    try {
        GenerateSite(writer, player, rach::testing::TestDates("pl_PL"), kToday, kEightThreads);
    } catch (const FileError& error) {
        pages = writer.counts();
        return error.what();
    }
    pages = writer.counts();
    return "";
}

TEST(SiteOnThreads, AFailureIsTheFirstInThePagesOrderAndNoStateIsWritten) {
    const Player_ player = LargePlayer();
    const std::vector<std::string> pages = OpponentPages(player);
    // Keeps the two blocked pages far apart: with 601 pages, for example, they would be numbers
    // 200 and 596, counted from 0.
    ASSERT_GT(pages.size(), 600u);
    // Folders in the places of a late page and of an earlier one, the earlier in another run of
    // pages than the later: whichever thread meets its folder first, the earlier is told.
    const std::string& earlier = pages[pages.size() / 3];
    const std::string& later = pages[pages.size() - 5];
    // Which thread gets to its blocked page first can differ from run to run, so the test is
    // repeated.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ScratchDirectory start;
        // A folder of the page's name keeps the page from being written. The call also makes the
        // site folder and the players folder above it.
        fs::create_directories(start.path() / "site" / later);
        fs::create_directories(start.path() / "site" / earlier);
        PageCounts counts;
        const std::string message = FailureOf(start, player, counts);
        // Pages made one after another would stop at this one, so it is the one to be reported.
        EXPECT_NE(message.find(fs::path(earlier).filename().string()), std::string::npos)
            << message;
        // A state would vouch for pages that were not written. Without one, the next generation
        // builds every page.
        EXPECT_FALSE(fs::exists(start.path() / "site" / kSiteStatePath));
        // Every page counted as written is there, whole.
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(start.path() / "site"))
            if (entry.is_regular_file()) {
                // The two folders put in the way are not regular files and so are not counted.
                ++files;
                EXPECT_EQ(entry.path().filename().string().find(kTemporaryMarker),
                          std::string::npos)
                    << entry.path();
            }
        EXPECT_EQ(counts.written, files);
        // The count includes the frames, yet it stays below the number of opponents' pages, so the
        // generation did not go on to write all the others.
        EXPECT_LT(counts.written, pages.size());
    }
}

TEST(SiteOnThreads, TheFramesFailingFirstAreToldBeforeAnOpponentsPage) {
    const Player_ player = LargePlayer();
    const std::vector<std::string> pages = OpponentPages(player);
    ScratchDirectory start;
    // Made first because it also creates the site folder that the next line writes into.
    fs::create_directories(start.path() / "site" / pages[pages.size() / 2]);
    // A plain file where a folder is needed makes the frames fail as well. They come before the
    // opponents' pages, so their error has to win even if a thread meets the other one sooner.
    rach::testing::WriteBytes(start.path() / "site" / "frames", "not a folder");
    PageCounts counts;
    const std::string message = FailureOf(start, player, counts);
    EXPECT_NE(message.find((start.path() / "site" / "frames").string()), std::string::npos)
        << message;
    EXPECT_FALSE(fs::exists(start.path() / "site" / kSiteStatePath));
}

TEST(GatherOpponents, EqualNamesInTextsOfTheirOwnAreOneOpponent) {
    Player_ player;
    // Used in two games, while a third has an equal name in a text made separately. Gathering has
    // to go by the characters and not by which text object holds them.
    const SharedText shared("Jan Nowak");
    Tour_ first;
    first.games.push_back(Game_{.opponent = shared});
    first.games.push_back(Game_{.opponent = SharedText("Ewa Zet")});
    first.games.push_back(Game_{.opponent = SharedText("Jan Nowak"), .round = 3});
    player.tours.push_back(first);
    Tour_ second;
    second.games.push_back(Game_{.opponent = SharedText("Ewa Zet"), .round = 4});
    second.games.push_back(Game_{.opponent = shared, .round = 5});
    // push_back stores a copy, which is why the last check compares with player.tours.back() and
    // not with this local variable.
    player.tours.push_back(second);

    const Opponents opponents = GatherOpponents(player);
    // Opponents are numbered in the order they first appear, so Jan Nowak is 0 and Ewa Zet is 1.
    ASSERT_EQ(opponents.names, (std::vector<std::string_view>{"Jan Nowak", "Ewa Zet"}));
    std::vector<std::int32_t> rounds;
    for (const GameRef& ref : opponents.GamesOf(0)) rounds.push_back(ref.game->round);
    // Jan Nowak's games across both tournaments, in the order played: the first has no round set
    // and gives 0, then come 3 and 5.
    EXPECT_EQ(rounds, (std::vector<std::int32_t>{0, 3, 5}));
    ASSERT_EQ(opponents.GamesOf(1).size(), 2u);
    EXPECT_EQ(opponents.GamesOf(1)[1].game->round, 4);
    EXPECT_EQ(opponents.GamesOf(1)[1].tour, &player.tours.back());
}

}  // namespace
}  // namespace rach::site
