// Pages written while the site is attacked or the disk gives out: a folder of the site swapped
// for a link to an outside folder during generation, a page that is a hard link to an outside
// file, a write past the file-size limit, a state that cannot be dated and a generation killed
// midway. Nothing may be written
// outside, and every page must be the old or the new one whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "failing_calls.h"
#include "fault_support.h"
#include "platform/directory_handle.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/site_writer.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/site_files.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using fault::ChildResult;
using fault::RunInChild;
using fault::Snapshot;
using fault::TreeSnapshot;
using rach::testing::MakePlayers;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

using fault::Dates;
using fault::Today;

// Fields the caller leaves out of the shape keep their defaults. The directory is set afterwards,
// since it decides where under the start directory the site is generated.
Player_ PlayerIn(const std::string& directory, const rach::testing::PlayersShape& shape) {
    Player_ player = MakePlayers(shape).front();
    player.directory = directory;
    return player;
}

// Swaps two names in a loop (RENAME_EXCHANGE) until it is destroyed, with pauses of random
// length, so that the swaps do not fall into step with the writer's own calls.
class Swapper {
public:
    // The paths are moved into the lambda, so the thread owns them and does not depend on the
    // caller's variables.
    Swapper(fs::path a, fs::path b)
        : thread_([this, a = std::move(a), b = std::move(b)] {
              std::minstd_rand random(7);
              std::uniform_int_distribution<int> pauseUs(0, 40);
              while (!stop_) {
                  // The exchange is atomic, so the writer finds either the folder or the link
                  // under the name and never a gap. Both names must exist beforehand. An error is
                  // stored instead of asserted, because this runs outside the test's own thread.
                  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
                      failed_ = errno;
                  const auto until =
                      std::chrono::steady_clock::now() + std::chrono::microseconds(pauseUs(random));
                  // The thread spins because a sleep of at most 40 microseconds would usually last
                  // longer than asked, which would make the swaps rarer.
                  while (std::chrono::steady_clock::now() < until) {}
              }
          }) {}
    ~Swapper() { Stop(); }
    // A second call does nothing, since a joined thread is no longer joinable; the destructor may
    // therefore follow an explicit Stop. The value of failed() is final only after this.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int failed() const { return failed_; }

private:
    // Members are initialised in the order of declaration, so both atomics must stand before
    // thread_: the thread uses them as soon as it starts.
    std::atomic<bool> stop_{false};
    std::atomic<int> failed_{0};
    std::thread thread_;
};

struct SwappedFolder {
    const char* name;
    const char* directory;       // the player's directory text
    const char* swapped;         // relative to the start directory; exchanged with a link beside it
    const char* outsideFolders;  // what a writer following the link would find waiting
};

class SiteFolderSwappedForALink : public ::testing::TestWithParam<SwappedFolder> {};

TEST_P(SiteFolderSwappedForALink, NeverLeadsAPageOutside) {
    const SwappedFolder& c = GetParam();
    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start", outside = scratch.path() / "outside";
    // The folders a misled writer would look for are made in advance. Without them its write could
    // fail for want of a directory, and the test would pass although the link had been followed.
    fs::create_directories(outside / c.outsideFolders);
    const Player_ player =
        PlayerIn(c.directory, {.toursPerPlayer = 3, .gamesPerTour = 4, .opponentPool = 6});
    fs::create_directories(start / c.directory);
    // This first run creates the folder that is to be swapped, since an exchange needs both names
    // to exist.
    site::GenerateSite(start.string(), player, Dates(), Today());
    const fs::path swapped = start / c.swapped;
    // The link lies in the same parent as the folder, so the exchange stays within one directory:
    // for "site/players" it is "site/decoy", for "klub" it is "decoy" in the start directory.
    const fs::path decoy = swapped.parent_path() / "decoy";
    fs::create_directory_symlink(outside, decoy);
    const TreeSnapshot before = Snapshot(outside);

    // Until enough runs got past the swaps to write pages; a refusal is quick, and a busy machine
    // may hold the swapping thread back for a while.
    constexpr int kWrittenRuns = 150, kMostRuns = 20000;
    int runs = 0, written = 0, refused = 0;
    {
        Swapper swapper(swapped, decoy);
        // The loop ends after 150 successful runs or 20000 attempts, whichever comes first, so a
        // machine on which nearly every run is refused cannot keep it going forever.
        for (; written < kWrittenRuns && runs < kMostRuns; ++runs) {
            // A new day each run, so that a page is written every time.
            try {
                site::GenerateSite(start.string(), player, Dates(), Today() + runs);
                ++written;
            } catch (const FileError&) {
                ++refused;
            }
        }
        // The thread is stopped before its error is read and before the outside folder is looked
        // at. The last exchange may have left the link under either name, so only the outside
        // folder is compared.
        swapper.Stop();
        ASSERT_EQ(swapper.failed(), 0) << std::strerror(swapper.failed());
    }
    // Both ways of the race were met: pages were written while the folder was being swapped,
    // and the link was found in its place.
    EXPECT_GT(written, 0) << "no run got past the swaps, so none tried to write";
    // Without a single refusal the writer would never have met the link, and an unchanged outside
    // folder would prove nothing.
    EXPECT_GT(refused, 0) << "no run met the link";
    EXPECT_EQ(Snapshot(outside), before) << "written outside the site";
    RecordProperty("written", written);
    RecordProperty("refused", refused);
}

// In the last case "klub" is exchanged, a folder above the site root. A writer that followed the
// link would go from "klub/site/frames" to "outside/site/frames", which is why that folder is
// waiting there.
INSTANTIATE_TEST_SUITE_P(Folders, SiteFolderSwappedForALink,
                         ::testing::Values(SwappedFolder{"root", "site", "site", "frames"},
                                           SwappedFolder{"players", "site", "site/players", "."},
                                           SwappedFolder{"part_above_the_root", "klub/site", "klub",
                                                         "site/frames"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HardLinkedPage, IsRefusedAndTheOutsideFileStaysAsItWas) {
    // One page lies in the root and one in a subfolder, so the refusal is tried at both levels.
    for (const std::string page : {"index.html", "players/index.html"}) {
        ScratchDirectory scratch;
        const fs::path start = scratch.path() / "start", victim = scratch.path() / "victim";
        fs::create_directory(start);
        const Player_ player = PlayerIn("site", {.toursPerPlayer = 2, .gamesPerTour = 3});
        site::GenerateSite(start.string(), player, Dates(), Today());
        WriteBytes(victim, "nie ruszać");
        // A hard link cannot be made over an existing name, so the generated page has to go first.
        fs::remove(start / "site" / page);
        fs::create_hard_link(victim, start / "site" / page);
        try {
            site::GenerateSite(start.string(), player, Dates(), Today());
            // ADD_FAILURE does not leave the test, so the outside file is still checked and the
            // second page still tried.
            ADD_FAILURE() << page << " was replaced";
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find((start / "site" / page).string()), std::string::npos) << message;
            EXPECT_NE(message.find(kHardLinked), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(victim), "nie ruszać");
        // Two links mean that the page's name still leads to the outside file: it was neither
        // removed nor replaced by a new file.
        EXPECT_EQ(fs::hard_link_count(victim), 2u) << page;
    }
}

TEST(RemovedPages, ThroughALinkAreLeftAlone) {
    ScratchDirectory scratch;
    const fs::path outside = scratch.path() / "outside", root = scratch.path() / "start/site";
    fs::create_directories(outside);
    fs::create_directories(root / "frames");
    WriteBytes(outside / "a.html", "nie ruszać");
    fs::create_directory_symlink(outside, root / "extras");
    fs::create_symlink(outside / "a.html", root / "frames/a.html");
    const site::SiteWriter writer((scratch.path() / "start").string(), "site");

    // The two calls meet a link at different levels: "extras" is itself a link to a folder, while
    // "frames" is a real folder whose entry a.html is a link. In both cases the target and the
    // link must remain, and the call must return without an exception.
    writer.RemovePages("extras", {"a.html"});
    writer.RemovePages("frames", {"a.html"});
    EXPECT_EQ(ReadBytes(outside / "a.html"), "nie ruszać");
    EXPECT_TRUE(fs::is_symlink(root / "extras"));
    EXPECT_TRUE(fs::is_symlink(root / "frames/a.html"));
}

TEST(ReplacedPage, KeepsThePermissionsOfTheOldOne) {
    ScratchDirectory scratch;
    const fs::path page = scratch.path() / "site/frames/info.html";
    const Player_ player = PlayerIn("site", {.toursPerPlayer = 2, .gamesPerTour = 3});
    site::GenerateSite(scratch.path(), player, Dates(), Today());
    ASSERT_EQ(::chmod(page.c_str(), 0604), 0);
    site::GenerateSite(scratch.path(), player, Dates(), Today() + 1);  // a new date on the page
    struct stat file {};
    ASSERT_EQ(::stat(page.c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0604u);
}

// Every regular file under root by its relative path, a state without the file it names.
std::map<std::string, std::string> Pages(const fs::path& root) {
    std::map<std::string, std::string> pages;
    for (const auto& [path, contents] : Snapshot(root))
        if (contents != "/") pages[path] = testing::WithoutItsFile(contents);
    return pages;
}

// What failed and where; a child writes under a file-size limit.
struct LimitedGeneration {
    std::string message;
    std::map<std::string, std::string> pages;
};

// The limit is set in a child because it holds for the whole process, and a lowered hard limit
// cannot be raised again without privileges. The child's code is 0 for the expected FileError, 1
// if generation succeeded and 2 if the limit could not be set.
LimitedGeneration GenerateUnderLimit(const fs::path& start, const Player_& player, rlim_t limit) {
    const ChildResult result = RunInChild([&](std::string& report) {
        const rlimit fileSize{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
        try {
            site::GenerateSite(start.string(), player, Dates(), Today());
        } catch (const FileError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    // A write past the limit raises SIGXFSZ, which kills a process by default. The child has to
    // outlive that and report the error, so an end by signal counts as a failure.
    EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0) << "the generation reported success";
    return {result.report, Pages(start / "site")};
}

TEST(PageWriteFailure, LeavesEveryPageOldOrNewWholeAndNoTemporaryFile) {
    constexpr rlim_t kLimit = 4096;
    ScratchDirectory scratch;
    // Opponent pages past the limit: many games against few opponents.
    const Player_ newPlayer =
        PlayerIn("site", {.toursPerPlayer = 10, .gamesPerTour = 10, .opponentPool = 4, .seed = 3});
    const fs::path reference = scratch.path() / "reference";
    fs::create_directory(reference);
    // This run has no limit and uses the same player and day as the limited ones, so its pages are
    // the complete new versions to compare with.
    site::GenerateSite(reference.string(), newPlayer, Dates(), Today());
    const std::map<std::string, std::string> newPages = Pages(reference / "site");

    const fs::path start = scratch.path() / "start", fresh = scratch.path() / "fresh";
    fs::create_directory(start);
    fs::create_directory(fresh);
    // Another seed and a day 30 days earlier make the old pages differ from the new ones, so a
    // page can be assigned to one version.
    site::GenerateSite(start.string(),
                       PlayerIn("site", {.toursPerPlayer = 3, .gamesPerTour = 4, .seed = 4}),
                       Dates(), Today() - 30);
    const std::map<std::string, std::string> oldPages = Pages(start / "site");

    // The limited run is tried over an existing site and in an empty directory. In the second
    // there are no old pages, so a page must be new and whole or be absent.
    for (const fs::path& where : {start, fresh}) {
        const LimitedGeneration result = GenerateUnderLimit(where, newPlayer, kLimit);
        EXPECT_NE(result.message.find(ErrnoText(EFBIG)), std::string::npos) << result.message;
        // The message names a page that the limit cuts.
        bool named = false;
        // Only a page above 4096 bytes can hit the limit. The colon after the path makes the match
        // end at the full page name.
        for (const auto& [page, bytes] : newPages)
            named = named || (bytes.size() > kLimit &&
                              result.message.find((where / "site" / page).string() + ":") !=
                                  std::string::npos);
        EXPECT_TRUE(named) << result.message;
        for (const auto& [page, bytes] : result.pages) {
            EXPECT_EQ(page.find(kTemporaryMarker), std::string::npos) << "left behind: " << page;
            const auto old = oldPages.find(page);
            const bool isOld = where == start && old != oldPages.end() && old->second == bytes;
            const bool isNew = newPages.count(page) && newPages.at(page) == bytes;
            EXPECT_TRUE(isOld || isNew) << where << ": " << page << " holds " << bytes.size()
                                        << " bytes, neither the old page nor the new one";
        }
        if (where == start) {
            // A failed run may leave a page old, but it may not remove one.
            for (const auto& [page, bytes] : oldPages)
                EXPECT_TRUE(result.pages.count(page)) << page << " was lost";
        }
    }
}

// The state's modification time is set back to the moment its file was made, which its bytes
// name; when that fails, the new state is not put in place and the old one stays whole.
TEST(StateWriteFailure, StopsNamingTheStateAndLeavesTheOldOne) {
    ScratchDirectory scratch;
    const fs::path root = scratch.path() / "site";
    const Player_ before = PlayerIn("site", {.toursPerPlayer = 4, .gamesPerTour = 5, .seed = 8});
    Player_ after = before;
    after.tours.back().games.front().score += 1;
    site::GenerateSite(scratch.path(), before, Dates(), Today());
    const std::string oldState = ReadBytes(root / site::kSiteStatePath);
    {
        const fault::CallFails fails(fault::FailingCall::setFileTimes, EIO);
        try {
            site::GenerateSite(scratch.path(), after, Dates(), Today());
            ADD_FAILURE() << "the generation reported success";
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find((root / site::kSiteStatePath).string() + ": " + ErrnoText(EIO)),
                      std::string::npos)
                << message;
        }
    }
    EXPECT_EQ(ReadBytes(root / site::kSiteStatePath), oldState);
    for (const auto& [page, bytes] : Pages(root))
        EXPECT_EQ(page.find(kTemporaryMarker), std::string::npos) << "left behind: " << page;

    site::GenerateSite(scratch.path(), after, Dates(), Today());
    const fs::path fresh = scratch.path() / "fresh";
    fs::create_directory(fresh);
    site::GenerateSite(fresh.string(), after, Dates(), Today());
    EXPECT_EQ(Pages(root), Pages(fresh / "site"));
}

TEST(GenerationKilledMidway, LeavesEveryPageOldOrNewWholeAndTheNextOneTidiesUp) {
    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start", reference = scratch.path() / "reference";
    fs::create_directory(start);
    fs::create_directory(reference);
    // Both players have the same shape and differ only in the seed. Twenty tours and a pool of 60
    // opponents make many pages, which gives the kills a longer stretch of writing to fall into.
    const Player_ oldPlayer =
        PlayerIn("site", {.toursPerPlayer = 20, .gamesPerTour = 10, .opponentPool = 60, .seed = 5});
    const Player_ newPlayer =
        PlayerIn("site", {.toursPerPlayer = 20, .gamesPerTour = 10, .opponentPool = 60, .seed = 6});
    site::GenerateSite(start.string(), oldPlayer, Dates(), Today());
    const std::map<std::string, std::string> oldPages = Pages(start / "site");
    // One full generation is timed so that the kills below can be spread over its length on a
    // machine of any speed.
    const auto began = std::chrono::steady_clock::now();
    site::GenerateSite(reference.string(), newPlayer, Dates(), Today());
    const auto took = std::chrono::steady_clock::now() - began;
    const std::map<std::string, std::string> newPages = Pages(reference / "site");

    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        // The delay grows evenly over the rounds: if a generation took 600 ms, round 0 would kill
        // at once, round 3 after 150 ms and round 11 after 550 ms.
        const auto delay =
            std::chrono::duration_cast<std::chrono::nanoseconds>(took * round / kRounds);
        // RunInChild returns only after the child has been reaped, so nothing is still writing
        // when the pages are read below.
        RunInChild(
            [&](std::string&) {
                // The child alternates between the players without end, so it is still at work
                // whenever the signal comes, and the site holds pages of both.
                for (;;) {
                    site::GenerateSite(start.string(), newPlayer, Dates(), Today());
                    site::GenerateSite(start.string(), oldPlayer, Dates(), Today());
                }
                // This is not reached, but it gives the lambda the int result that RunInChild's
                // parameter type demands.
                return 0;
            },
            [&](pid_t child) {
                const timespec wait{0, static_cast<long>(delay.count())};
                ::nanosleep(&wait, nullptr);
                ::kill(child, SIGKILL);
            });
        for (const auto& [page, bytes] : Pages(start / "site")) {
            // A kill may leave a half-written temporary file, which is allowed at this point; the
            // pages under their real names must be whole.
            if (page.find(kTemporaryMarker) != std::string::npos) continue;
            const bool isOld = oldPages.count(page) && oldPages.at(page) == bytes;
            const bool isNew = newPages.count(page) && newPages.at(page) == bytes;
            ASSERT_TRUE(isOld || isNew) << "round " << round << ": " << page << " is cut";
        }
    }
    // Each temporary file left is one of a page of either player.
    site::GenerateSite(start.string(), newPlayer, Dates(), Today());
    // Both players are generated again because their opponents, and so their pages, can differ;
    // one run alone could leave temporary files beside pages that only the other has.
    site::GenerateSite(start.string(), oldPlayer, Dates(), Today());
    for (const auto& [page, bytes] : Pages(start / "site"))
        EXPECT_EQ(page.find(kTemporaryMarker), std::string::npos) << "left behind: " << page;
}

// A new site's pages are made at their own names, with nothing to keep whole: a generation
// killed midway may leave a page cut, and the next generation finds it and writes it whole.
// Above 2,000 games, so that the pages are written from several threads.
TEST(NewSiteKilledMidway, IsMadeWholeByTheNextGeneration) {
    ScratchDirectory scratch;
    const fs::path start = scratch.path() / "start", reference = scratch.path() / "reference";
    fs::create_directory(start);
    fs::create_directory(reference);
    const Player_ player = PlayerIn(
        "site", {.toursPerPlayer = 110, .gamesPerTour = 20, .opponentPool = 400, .seed = 8});
    const auto began = std::chrono::steady_clock::now();
    site::GenerateSite(reference.string(), player, Dates(), Today());
    const auto took = std::chrono::steady_clock::now() - began;
    const std::map<std::string, std::string> pages = Pages(reference / "site");

    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(start / "site");
        const auto delay =
            std::chrono::duration_cast<std::chrono::nanoseconds>(took * round / kRounds);
        RunInChild(
            [&](std::string&) {
                site::GenerateSite(start.string(), player, Dates(), Today());
                for (;;) ::pause();  // until killed
                return 0;
            },
            [&](pid_t child) {
                const timespec wait{0, static_cast<long>(delay.count())};
                ::nanosleep(&wait, nullptr);
                ::kill(child, SIGKILL);
            });
        site::GenerateSite(start.string(), player, Dates(), Today());
        ASSERT_EQ(Pages(start / "site"), pages);
    }
}

}  // namespace
}  // namespace rach
