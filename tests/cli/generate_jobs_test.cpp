// rachowniki-cli generate --all --jobs: the sites of many players at once are the sites of
// generating them one by one, and one player's failure is that player's alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "model/database.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/site_files.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::CliRun;

// Every file below root by its path, the day of generation masked (a run may cross midnight), a
// state without the file it names.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (name == "stat.dat" || name == "stat.dat.lock") continue;
        if (!entry.is_regular_file()) {
            files[name + "/"] = "";
            continue;
        }
        std::string bytes = testing::ReadBytes(entry.path());
        const std::string label = "Wygenerowane dnia: ";
        if (const std::size_t at = bytes.find(label); at != std::string::npos)
            bytes.replace(at + label.size(), bytes.find('<', at) - at - label.size(), "DATE");
        files[name] = testing::WithoutItsFile(std::move(bytes));
    }
    return files;
}

// Twelve players; some have a site root inside another's, so their sites share folders. (Two
// players with one root are refused: GenerateAll in generate_test.cpp.)
Players SharedRootPlayers() {
    Players players = testing::MakePlayers({12, 4, 5, 20, 7});
    const char* directories[] = {
        "a", "b", "a/z", "c/d", "c", "e", "f", "b/w/", "g", "h\\", "i", "c\\x",
    };
    auto player = players.begin();
    for (const char* directory : directories) (player++)->directory = directory;
    return players;
}

class GenerateJobs : public ::testing::Test {
protected:
    // A start directory with the players' stat.dat and the directories their roots need.
    fs::path Start(const char* name, const Players& players) {
        const fs::path start = dir_.path() / name;
        fs::create_directories(start / "c");
        testing::WriteBytes(start / "stat.dat", FormatDatabase(players, dates_));
        return start;
    }
    static CliRun Generate(const fs::path& start, const Args& args) {
        Args arguments = {"generate", "--start", start.string()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return testing::RunCli(arguments, testing::kPolish);
    }

    const RegionalDates dates_ = testing::TestDates("pl_PL");
    testing::ScratchDirectory dir_{"generate-jobs"};
};

TEST_F(GenerateJobs, ParallelSitesAreTheSitesOfGeneratingOneByOne) {
    const Players players = SharedRootPlayers();
    const fs::path oneByOne = Start("one-by-one", players);
    for (const Player_& player : players) {
        const CliRun run = Generate(oneByOne, {"--player", Cp1250ToUtf8(player.name), "--dir",
                                               Cp1250ToUtf8(player.directory)});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const auto expected = Tree(oneByOne);
    std::string written;  // one line per site, in database order
    for (const Player_& player : players) {
        if (player.tours.empty()) continue;
        written += "Rachowniki gracza " + Cp1250ToUtf8(player.name) + ": " +
                   Cp1250ToUtf8(player.directory) + "\n";
    }
    for (const Args& args : {Args{"--all", "--jobs", "8"}, Args{"--all", "--jobs", "1"},
                             Args{"--all"}, Args{"--jobs", "3", "--all", "--extras"}}) {
        const fs::path start = Start(("all" + std::to_string(args.size())).c_str(), players);
        const CliRun run = Generate(start, args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(run.out.starts_with(written)) << run.out;
        EXPECT_TRUE(run.out.substr(written.size()).starts_with("strony: zapisane ")) << run.out;
        EXPECT_EQ(run.err, "");
        if (args.back() == "--extras") continue;  // the other site; it only has to be written
        EXPECT_TRUE(Tree(start) == expected) << ::testing::PrintToString(args);
    }
}

TEST_F(GenerateJobs, ABlockedSiteRootFailsOnlyItsPlayer) {
    Players players = testing::MakePlayers({6, 2, 3, 10, 3});
    const fs::path start = Start("blocked", players);
    testing::WriteBytes(start / "gracz2", "a file where the site should be");
    const CliRun run = Generate(start, {"--all", "--jobs", "4"});
    EXPECT_EQ(run.status, 1);
    const std::string name = std::next(players.begin(), 2)->name;
    EXPECT_EQ(run.err.rfind("rachowniki-cli: gracz \"", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("z katalogiem \"gracz2\": "), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const Player_& player : players)
        EXPECT_EQ(fs::exists(start / player.directory / "index.html"), player.directory != "gracz2")
            << player.directory;
}

TEST_F(GenerateJobs, JobsMustBeACountOfOneOrMore) {
    const fs::path start = Start("args", testing::MakePlayers({1, 1, 1, 5, 1}));
    for (const Args& args :
         {Args{"--all", "--jobs", "0"}, Args{"--all", "--jobs", "x"}, Args{"--all", "--jobs"},
          Args{"--player", "A", "--dir", "a", "--jobs", "2"}}) {
        const CliRun run = Generate(start, args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args) << run.err;
    }
}

}  // namespace
}  // namespace rach
