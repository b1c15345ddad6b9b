// Saves interrupted by signals, and sites that could be led outside the start directory or
// could share pages between opponents.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "fault_support.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/site_removal.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using fault::ChildResult;
using fault::RunInChild;
using rach::testing::MakePlayers;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;

using fault::Dates;
using fault::Today;

// The entries of directory; kopie/ stands for itself only while it holds nothing but copies.
std::set<std::string> Names(const fs::path& directory) {
    // Work on the copies may still be under way, so it is finished first and the directory does
    // not change while it is listed.
    FinishCopiesWork();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() == kCopiesFolderName) {
            // A file in kopie/ whose name does not parse as a copy's is reported by its full path,
            // so a temporary file left there makes the comparisons in the tests fail.
            for (const auto& copy : fs::directory_iterator(entry.path()))
                if (!ParseCopyName(copy.path().filename().string()))
                    names.insert(copy.path().string());
            continue;
        }
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(SaveAtTheFileSizeLimit, FailsWithItsReasonInsteadOfBeingKilled) {
    ScratchDirectory directory;
    State state;
    state.startDirectory = directory.path();
    // 30 players with 10 tournaments of 10 games make 3000 games, far more than the 4096 bytes the
    // child may write.
    state.players =
        MakePlayers({.players = 30, .toursPerPlayer = 10, .gamesPerTour = 10, .seed = 21});
    // The save runs in a child because the limit holds for a whole process and would stop the test
    // program's own writes too. The child's exit code tells the outcomes apart: 0 for the expected
    // FileError, 1 for a save that succeeded, 2 when the limit could not be set.
    const ChildResult result = RunInChild([&](std::string& report) {
        // SIGXFSZ keeps its default action here: the save itself must not die of it.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        try {
            SaveDatabase(state, Dates(), rach::testing::TestNow());
        } catch (const FileError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    // Checked first, since a child ended by SIGXFSZ has no exit code worth reading.
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    // EFBIG is what a write past the limit returns once the signal does not end the process.
    EXPECT_NE(result.report.find(ErrnoText(EFBIG)), std::string::npos) << result.report;
    // Nothing at all may be in the directory: no temporary file, and no stat.dat cut off at the
    // limit.
    EXPECT_TRUE(Names(directory.path()).empty()) << "the temporary file was left behind";
}

TEST(SaveEndedBySignal, LeavesNoTemporaryFile) {
    ScratchDirectory directory;
    State oldState;
    oldState.startDirectory = directory.path();
    oldState.players =
        MakePlayers({.players = 3, .toursPerPlayer = 2, .gamesPerTour = 2, .seed = 22});
    // Puts a complete database in place, so that an interrupted save has something it could
    // damage.
    SaveDatabase(oldState, Dates(), rach::testing::TestNow());
    const std::string oldBytes = ReadBytes(DatabasePath(directory.path()));
    State newState = oldState;
    // 5600 games make each save take longer, which gives the signal more chance to arrive in the
    // middle of one.
    newState.players =
        MakePlayers({.players = 40, .toursPerPlayer = 10, .gamesPerTour = 14, .seed = 23});
    // Formatted in memory to know the exact bytes a finished save leaves on disk.
    const std::string newBytes = FormatDatabase(newState.players, Dates());

    // Saves without a pause until the signal ends the child. The return is never reached and only
    // gives the lambda its int result.
    const auto saveForEver = [&](std::string&) {
        for (;;) SaveDatabase(newState, Dates(), rach::testing::TestNow());
        return 0;
    };
    for (const int signal : {SIGTERM, SIGINT, SIGTERM, SIGINT, SIGTERM, SIGTERM}) {
        // Different delays let the signal meet different steps of a save. Six signals with three
        // delays each make 18 runs, all on the same directory.
        for (const int delayMs : {1, 7, 20}) {
            // The second function gets the child's process id and sends the signal while the child
            // is saving.
            const ChildResult result = RunInChild(saveForEver, [&](pid_t child) {
                // The field counts nanoseconds: 20 ms are 20,000,000, well below the full second
                // it must not reach.
                timespec delay{0, delayMs * 1000000L};
                ::nanosleep(&delay, nullptr);
                ::kill(child, signal);
            });
            // Cleaning up must not turn the signal into an ordinary exit, because the parent
            // process could then not see what ended the program.
            EXPECT_EQ(result.signal, signal) << "the program must still end by the signal";
            EXPECT_EQ(Names(directory.path()), std::set<std::string>{"stat.dat"})
                << "signal " << signal << " after " << delayMs << " ms";
            const std::string bytes = ReadBytes(DatabasePath(directory.path()));
            // Either version is right, depending on whether a save had finished by then, in this
            // run or an earlier one. A mixture or a part of one is not.
            EXPECT_TRUE(bytes == oldBytes || bytes == newBytes);
        }
    }
}

// Gives the player one tournament with one game per opponent, in the order of the list. Rounds
// count from 1 and shape the other numbers: the first game has rank 101 and score 301:200.
Player_ PlayerWithOpponents(const std::string& directory,
                            const std::vector<std::string>& opponents) {
    Player_ player{"Adam Zet", directory, {}};
    // The reference stays valid because no further tournament is added to the vector.
    Tour_& tour = player.tours.emplace_back(Tour_{"Turniej", Today(), 100, {}});
    std::int32_t round = 0;
    for (const std::string& opponent : opponents)
        tour.games.push_back(Game_{.opponent = opponent,
                                   .round = ++round,
                                   .opponentRank = 100 + round,
                                   .score = 300 + round,
                                   .opponentScore = 200});
    return player;
}

TEST(SiteDirectory, OutsideTheStartDirectoryIsRefusedNamingIt) {
    for (const std::string directory : {"../x", "..\\..\\tmp\\x", "a/../../x", "a\\..", "/abs",
                                        "\\abs", "C:\\x", "c:x", ". ./x", "linked/x", "linked"}) {
        ScratchDirectory scratch;
        // The start directory lies two levels down, so that paths such as "../x" or "a/../../x"
        // would still end inside the scratch directory, where the snapshot would show them.
        const fs::path start = scratch.path() / "a" / "start";
        fs::create_directories(start);
        fs::create_directory(scratch.path() / "elsewhere");
        // Makes "linked" and "linked/x" look like they are inside the start directory while they
        // lead out of it.
        fs::create_directory_symlink(scratch.path() / "elsewhere", start / "linked");
        const fault::TreeSnapshot before = fault::Snapshot(scratch.path());
        try {
            site::GenerateSite(start.string(), PlayerWithOpponents(directory, {"Ola Ygrek"}),
                               Dates(), Today());
            ADD_FAILURE() << directory << " was used";
        } catch (const FileError& error) {
            // The message must quote the directory exactly as the player has it, separators
            // included.
            EXPECT_NE(std::string(error.what()).find("„" + directory + "”"), std::string::npos)
                << error.what();
        }
        // The refusal has to come before anything is created: even an empty directory left behind
        // would change the snapshot.
        EXPECT_EQ(fault::Snapshot(scratch.path()), before) << directory;
    }
    // Inside it, nested and with either separator, stays allowed.
    ScratchDirectory scratch;
    fs::create_directories(scratch.path() / "a");
    // The backslash separates directories just as "/" does, and a dot within a name is harmless:
    // "a\b.c" becomes a/b.c.
    site::GenerateSite(scratch.path(), PlayerWithOpponents("a\\b.c", {"Ola Ygrek"}), Dates(),
                       Today());
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "a/b.c/index.html"));
}

TEST(SiteDirectory, WithAControlByteIsRefusedByTheWriterAndTheRemovalAlike) {
    // A NUL would cut each part at the system: "..<NUL>x" is ".." there.
    using namespace std::string_literals;
    // The s suffix keeps the whole literal with its NUL bytes. Built from a plain character
    // pointer, the string would end at the first one.
    for (const std::string& directory : {"..\0x/..\0y/ofiara"s, "a\tb"s}) {
        ScratchDirectory scratch;
        const fs::path start = scratch.path() / "a" / "b" / "start";
        fs::create_directories(start);
        fs::create_directories(scratch.path() / "ofiara");
        rach::testing::WriteBytes(scratch.path() / "ofiara/index.html", "moja strona");
        const fault::TreeSnapshot before = fault::Snapshot(scratch.path());
        const Player_ player = PlayerWithOpponents(directory, {"Ola Ygrek"});
        // Generating and removing must refuse the same directories, so both run on the same player
        // and each is followed by its own comparison with the snapshot.
        for (const bool removal : {false, true}) {
            try {
                if (removal)
                    site::RemoveSite(start.string(), player, {});
                else
                    site::GenerateSite(start.string(), player, Dates(), Today());
                ADD_FAILURE() << "used (removal " << removal << ")";
            } catch (const FileError& error) {
                // The reason shows the control byte as a \x escape instead of printing it raw.
                EXPECT_NE(std::string(error.what()).find("znak sterujący \\x"), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(fault::Snapshot(scratch.path()), before);
        }
    }
}

TEST(SitePages, ThatAreSymbolicLinksAreRefusedNotFollowed) {
    for (const std::string page : {"index.html", "frames", "players/index.html", "stats"}) {
        ScratchDirectory scratch;
        const fs::path start = scratch.path() / "start";
        // Creates only what the links need around them. The names frames and stats stay free, so a
        // link can take their place.
        fs::create_directories(start / "site/players");
        rach::testing::WriteBytes(scratch.path() / "victim", "nie ruszać");
        fs::create_directory(scratch.path() / "victimdir");
        // The link is of the kind expected at that place, a directory for frames and stats and a
        // file for the pages, so only its being a link can be the reason for the refusal.
        if (page == "frames" || page == "stats")
            fs::create_directory_symlink(scratch.path() / "victimdir", start / "site" / page);
        else
            fs::create_symlink(scratch.path() / "victim", start / "site" / page);
        try {
            site::GenerateSite(start.string(), PlayerWithOpponents("site", {"Ola Ygrek"}), Dates(),
                               Today());
            ADD_FAILURE() << page << " was followed";
        } catch (const FileError& error) {
            // The path named is the link's own place in the site, not the target it leads to.
            EXPECT_NE(std::string(error.what()).find((start / "site" / page).string()),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(kSymbolicLink), std::string::npos)
                << error.what();
        }
        // The error alone would not prove that nothing was written through the link, so both
        // targets are looked at as well.
        EXPECT_EQ(ReadBytes(scratch.path() / "victim"), "nie ruszać");
        EXPECT_TRUE(fs::is_empty(scratch.path() / "victimdir")) << page;
    }
}

TEST(OpponentPages, ClashingNamesEachKeepAPageReachableFromTheIndex) {
    // Alike stems: spaces moved, unsafe bytes made "_", letter case, Polish letters; and a name
    // that is already what a renamed one would become.
    const std::vector<std::string> opponents = {"Ab Cd",        "A bCd",  "ab cd",
                                                "A?b C",        "A*b C",  "\xa3ukasz Nowak",
                                                "Lukasz Nowak", "AbCd_2", "Ola Ygrek"};
    ScratchDirectory scratch;
    // Nine names give only four different stems, ignoring letter case and apart from "AbCd_2":
    // blanks are dropped, "?" and "*" both become "_", and the byte a3, the Polish L with a stroke
    // in Windows-1250, becomes "L".
    const Player_ player = PlayerWithOpponents("site", opponents);
    site::GenerateSite(scratch.path(), player, Dates(), Today(), {.extras = true});

    const fs::path players = scratch.path() / "site/players";
    const std::string index = ReadBytes(players / "index.html");
    // The first group is the page's file name, the second the opponent's name as the index shows
    // it.
    const std::regex link("<a href=\"([^\"]+)\" target=\"right\">([^<]*)</a>");
    std::set<std::string> linked;
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(index.begin(), index.end(), link);
         it != std::sregex_iterator(); ++it, ++links) {
        const std::string file = (*it)[1];
        const std::string name = (*it)[2];
        // Inserting fails when the file is already in the set, which would mean two opponents
        // sharing one page.
        EXPECT_TRUE(linked.insert(file).second) << file << " linked twice";
        // The page linked is that opponent's own.
        const std::string page = ReadBytes(players / file);
        EXPECT_NE(page.find(" - " + name + "</h2>"), std::string::npos) << file << ": " << page;
    }
    // A count of its own, since an opponent missing from the index would not show in the checks
    // inside the loop.
    EXPECT_EQ(links, opponents.size());
    // Nine pages and index.html make 10, so there is no page without a link. For the names below:
    // "ab cd" finds AbCd taken and _2 used by the player really called "AbCd_2", so it gets
    // abcd_3, and "Ab Cd" is left with AbCd_4.
    EXPECT_EQ(Names(players).size(), opponents.size() + 1);
    // In index order: "AbCd_2" (one word, so first), "A bCd", "ab cd", "Ab Cd"; the first of a
    // stem keeps it, each later one takes the first "_N" free in any letter case, and names
    // that clash with none keep their plain names.
    EXPECT_EQ(linked,
              (std::set<std::string>{"AbCd_2.html", "AbCd.html", "abcd_3.html", "AbCd_4.html",
                                     "A_bC.html", "A_bC_2.html", "LukaszNowak.html",
                                     "LukaszNowak_2.html", "OlaYgrek.html"}));
    // "Wykresy i bilanse" links each rival to the same page as the index.
    const std::string rivals = ReadBytes(scratch.path() / "site/extras/rywale.html");
    // These pages lie in extras/, so their links go up one level first. The group leaves that
    // prefix out and can be compared with the names from the index.
    const std::regex rivalLink("<a href=\"\\.\\./players/([^\"]+)\">");
    std::set<std::string> rivalPages;
    for (auto it = std::sregex_iterator(rivals.begin(), rivals.end(), rivalLink);
         it != std::sregex_iterator(); ++it)
        rivalPages.insert((*it)[1]);
    // Comparing sets allows a rival to be linked more than once, but neither a missing page nor an
    // extra one.
    EXPECT_EQ(rivalPages, linked);
}

}  // namespace
}  // namespace rach
