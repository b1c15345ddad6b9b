// A stats directory or page that cannot be written stops the generation with the path named.

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

using rach::testing::ScratchDirectory;

// One tournament with one won game, 300:200, is enough for the generation to reach the pages. The
// directory "site" set here is the folder name the tests below spell out in their paths.
Player_ SmallPlayer() {
    Player_ player;
    player.name = "P";
    player.directory = "site";
    Tour_ tour;
    tour.name = "T";
    tour.games.push_back(Game_{
        .opponent = "op", .round = 1, .opponentRank = 100, .score = 300, .opponentScore = 200});
    player.tours.push_back(tour);
    return player;
}

// Runs the generation and gives FileError's message, or "" when nothing was thrown.
std::string FailureOf(const SiteWriter& writer, const Player_& player) {
    // Only FileError becomes a message; another exception leaves the function and fails the test.
    // The "" of a run that threw nothing fails too, since the callers look for a path or page name
    // in it.
    try {
        GenerateStatsPages(writer, player, rach::testing::TestDates("pl_PL"));
    } catch (const FileError& error) {
        return error.what();
    }
    return "";
}

TEST(StatsPagesFailure, StatsNameTakenByAFile) {
    ScratchDirectory start;
    const Player_ player = SmallPlayer();
    const SiteWriter writer(start.path(), player.directory);
    // Makes start/site itself, so that the next line can put a plain file where the stats folder
    // has to go.
    writer.CreateDirectory("");
    rach::testing::WriteBytes(start.path() / "site" / "stats", "not a directory");

    const std::string message = FailureOf(writer, player);
    EXPECT_NE(message.find((start.path() / "site" / "stats").string()), std::string::npos)
        << message;
}

TEST(StatsPagesFailure, PageThatCannotBeWrittenIsNamedAndLaterPagesAreNotWritten) {
    ScratchDirectory start;
    const Player_ player = SmallPlayer();
    const SiteWriter writer(start.path(), player.directory);
    writer.CreateDirectory("");
    writer.CreateDirectory("stats");
    // A folder under the page's name blocks the write whatever rights the user running the test
    // has.
    std::filesystem::create_directory(start.path() / "site" / "stats" / "highwin.html");

    const std::string message = FailureOf(writer, player);
    EXPECT_NE(message.find("highwin.html"), std::string::npos) << message;
    const std::filesystem::path stats = start.path() / "site" / "stats";
    // These names rest on the order of writing: lowopsmall.html comes before the blocked page,
    // highloss.html and tours.html after it.
    EXPECT_TRUE(std::filesystem::is_regular_file(stats / "lowopsmall.html"));
    EXPECT_FALSE(std::filesystem::exists(stats / "highloss.html"));
    EXPECT_FALSE(std::filesystem::exists(stats / "tours.html"));
}

}  // namespace
}  // namespace rach::site
