// stat.dat under faults: a save killed at any moment, a full disk, and a stat.dat that is not a
// readable file. The file must always hold the complete old or the complete new database, and
// every failure must say what went wrong.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "fault_support.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using fault::ChildResult;
using fault::RunInChild;
using fault::RunUnprivileged;
using rach::testing::MakePlayers;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

using fault::Dates;

// Builds a state whose start directory is the scratch directory. Tests that reload pass {} for the
// players, so whatever the state holds after LoadDatabase can only have come from the file.
State StateIn(const ScratchDirectory& directory, Players players) {
    State state;
    state.startDirectory = directory.path();
    state.players = std::move(players);
    return state;
}

// The database files other than stat.dat itself and its earlier versions (temporary files of
// a save).
std::vector<std::string> OtherFiles(const ScratchDirectory& directory) {
    // The walk is not recursive, so the folder of earlier versions is one entry and is skipped by
    // name. The order of the names is unspecified; callers only test for emptiness or check each
    // name by itself.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory.path()))
        if (entry.path().filename() != "stat.dat" && entry.path().filename() != kCopiesFolderName)
            names.push_back(entry.path().filename().string());
    return names;
}

// nanosleep takes whole seconds and a remainder below one second, so 1500000000 ns becomes 1 s and
// 500000000 ns.
void SleepFor(std::chrono::nanoseconds delay) {
    timespec request{static_cast<time_t>(delay.count() / 1000000000),
                     static_cast<long>(delay.count() % 1000000000)};
    // A signal that interrupts the sleep makes nanosleep store the time still left in request, so
    // the loop sleeps the rest instead of starting over.
    while (::nanosleep(&request, &request) != 0 && errno == EINTR) {}
}

TEST(SaveKilled, LeavesTheCompleteOldOrTheCompleteNewFileWhereverItIsKilled) {
    ScratchDirectory directory;
    // The two databases differ in seed and in number of players. Their bytes must differ, or a
    // round could not tell which of the two files survived.
    State oldState =
        StateIn(directory,
                MakePlayers({.players = 24, .toursPerPlayer = 10, .gamesPerTour = 14, .seed = 1}));
    State newState =
        StateIn(directory,
                MakePlayers({.players = 25, .toursPerPlayer = 10, .gamesPerTour = 14, .seed = 2}));
    const std::string oldBytes = FormatDatabase(oldState.players, Dates());
    const std::string newBytes = FormatDatabase(newState.players, Dates());
    ASSERT_NE(oldBytes, newBytes);
    const fs::path file = DatabasePath(directory.path());

    // Runs inside the child: the exit code says whether the save went through, and report carries
    // the error text back to the parent.
    const auto saveNew = [&](std::string& report) {
        try {
            SaveDatabase(newState, Dates(), rach::testing::TestNow());
        } catch (const FileError& error) {
            report = error.what();
            return 1;
        }
        return 0;
    };

    // How long a whole save takes in a child, to spread the kills over it.
    SaveDatabase(oldState, Dates(), rach::testing::TestNow());
    // The measured time includes starting the child and waiting for its end, not just the save.
    // The kill delays count from the child's start too, so both cover the same stretch.
    const auto start = std::chrono::steady_clock::now();
    const ChildResult measured = RunInChild(saveNew);
    const auto saveTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(measured.exited && measured.exitCode == 0) << measured.report;
    // Proves that an undisturbed save in a child does produce newBytes. It also leaves the new
    // file in place, so round 0 begins by putting the old one back.
    ASSERT_EQ(ReadBytes(file), newBytes);

    constexpr int kRounds = 40;
    int keptOld = 0;
    int gotNew = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round has to start from the old file. It is written again only if the round before
        // ended with the new one.
        if (ReadBytes(file) != oldBytes) SaveDatabase(oldState, Dates(), rach::testing::TestNow());
        // Spreads the kills evenly from 0 to 1.1 times the measured time, so the last ones can
        // fall after the save is complete. With a save of 3900000 ns, round 1 waits 110000 ns and
        // round 39 waits 4290000 ns. Dividing last keeps the integer arithmetic from rounding the
        // steps to zero.
        const auto delay = saveTime * 11 / 10 * round / (kRounds - 1);
        // The child's result is not looked at: it may die in the middle of the save or finish
        // before the signal comes, and both are valid. Only the file left on the disk is judged.
        RunInChild(saveNew, [&](pid_t child) {
            SleepFor(std::chrono::duration_cast<std::chrono::nanoseconds>(delay));
            ::kill(child, SIGKILL);
        });

        const std::string bytes = ReadBytes(file);
        const bool isOld = bytes == oldBytes;
        const bool isNew = bytes == newBytes;
        ASSERT_TRUE(isOld || isNew)
            << "round " << round << ": stat.dat holds " << bytes.size()
            << " bytes, neither the old " << oldBytes.size() << " nor the new " << newBytes.size();
        (isOld ? keptOld : gotNew) += 1;

        // What the program reads at its next start, with any leftover temporary file beside it.
        State reloaded = StateIn(directory, {});
        // Equal bytes are not enough: the load must also succeed and give the matching players
        // while a temporary file may still lie in the directory.
        LoadDatabase(reloaded, Dates());
        EXPECT_TRUE(reloaded.players == (isOld ? oldState.players : newState.players))
            << "round " << round;
    }
    // SIGKILL leaves the child no chance to clean up, so a temporary file may remain. Its name
    // must be one that IsTemporaryNameOf recognises; any other name fails the test.
    for (const std::string& name : OtherFiles(directory))
        EXPECT_TRUE(IsTemporaryNameOf(name, "stat.dat")) << "unexpected file " << name;
    // The split between old and new depends on timing and is only printed. A run in which every
    // kill lands on the same side still passes.
    std::cout << "save of " << newBytes.size() << " bytes took "
              << std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count()
              << " us; killed " << kRounds << " times: " << keptOld << " kept the old file, "
              << gotNew << " had the new one\n";
}

TEST(SaveOnFullDisk, FailsWithTheReasonAndKeepsTheOldFile) {
    ScratchDirectory directory;
    State oldState = StateIn(
        directory, MakePlayers({.players = 2, .toursPerPlayer = 2, .gamesPerTour = 3, .seed = 3}));
    // The new database has 3000 games, so it cannot fit under the 4096 bytes allowed below, and
    // the save has to fail partway through writing.
    State newState =
        StateIn(directory,
                MakePlayers({.players = 30, .toursPerPlayer = 10, .gamesPerTour = 10, .seed = 4}));
    SaveDatabase(oldState, Dates(), rach::testing::TestNow());
    const fs::path file = DatabasePath(directory.path());
    const std::string oldBytes = ReadBytes(file);

    // The size limit and the ignored signal apply to a whole process, so they are set in a child.
    // Otherwise they would stay in force for the tests that run afterwards.
    const ChildResult result = RunInChild([&](std::string& report) {
        // Writes past the limit fail with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 4096 bytes, so a write that would take a file beyond that
        // size fails. Exit code 0 means the save threw FileError, 1 that it returned normally, and
        // 2 that the limit could not be set.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        try {
            SaveDatabase(newState, Dates(), rach::testing::TestNow());
        } catch (const FileError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0) << "the save reported success on a full disk: " << result.report;
    EXPECT_NE(result.report.find("stat.dat"), std::string::npos) << result.report;
    // The system's own text for the error must reach the user, next to the name of the file. Under
    // this limit the error is EFBIG.
    EXPECT_NE(result.report.find(ErrnoText(EFBIG)), std::string::npos) << result.report;
    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_TRUE(OtherFiles(directory).empty()) << "the temporary file was left behind";
}

TEST(DatabaseThatIsADirectory, IsRefusedOnLoadAndOnSaveWithTheReason) {
    ScratchDirectory directory;
    const fs::path file = DatabasePath(directory.path());
    fs::create_directory(file);

    State state = StateIn(
        directory, MakePlayers({.players = 1, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 5}));
    // A copy taken before the load: a refused load must leave the players already in memory as
    // they were, not emptied or half replaced.
    const Players before = state.players;
    try {
        LoadDatabase(state, Dates());
        // FAIL records a fatal failure and returns from the test without throwing, so the catch
        // below does not swallow it.
        FAIL() << "a directory was read as stat.dat";
    } catch (const DatabaseError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(ErrnoText(EISDIR)), std::string::npos) << message;
    }
    EXPECT_EQ(state.players, before);

    // The save reports through FileError where the load used DatabaseError. Here only the path is
    // required in the message, not a particular system error.
    try {
        SaveDatabase(state, Dates(), rach::testing::TestNow());
        FAIL() << "a save over a directory reported success";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(OtherFiles(directory).empty()) << "the temporary file was left behind";
}

// Runs body as an unprivileged user when the tests run as root, who may read and write
// anything.
TEST(DatabaseThatCannotBeRead, StopsTheLoadWithTheReason) {
    ScratchDirectory directory;
    State saved = StateIn(
        directory, MakePlayers({.players = 1, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 6}));
    SaveDatabase(saved, Dates(), rach::testing::TestNow());
    const fs::path file = DatabasePath(directory.path());
    // The rights are taken away only after the save, which needs them. With no bits left, even the
    // owner of the file cannot open it unless he is root.
    fs::permissions(file, fs::perms::none);
    // Others get only the right to pass through the directory. The unprivileged child can then
    // reach stat.dat, and the refusal comes from the file's own mode and not from the directory.
    fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::others_exec);

    const ChildResult result = RunUnprivileged([&](std::string& report) {
        State state = StateIn(directory, {});
        try {
            LoadDatabase(state, Dates());
        } catch (const DatabaseError& error) {
            report = error.what();
            // Code 2 marks a load that threw but had already put players into the state, which
            // began empty.
            return state.players.empty() ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_EQ(result.exitCode, 0) << "an unreadable stat.dat was taken as empty or read: "
                                  << result.report;
    EXPECT_NE(result.report.find(file.string()), std::string::npos) << result.report;
    EXPECT_NE(result.report.find(ErrnoText(EACCES)), std::string::npos) << result.report;
}

TEST(DatabaseInADirectoryThatCannotBeWritten, FailsTheSaveWithTheReasonAndKeepsTheFile) {
    ScratchDirectory directory;
    State saved = StateIn(
        directory, MakePlayers({.players = 1, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 7}));
    SaveDatabase(saved, Dates(), rach::testing::TestNow());
    const fs::path file = DatabasePath(directory.path());
    // Read while the directory still has its normal rights, for the comparison after the failed
    // save.
    const std::string oldBytes = ReadBytes(file);
    State changed = StateIn(
        directory, MakePlayers({.players = 2, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 8}));
    // Read and search rights stay while the write right goes for everybody. The old file can still
    // be found and read, but no entry can be created or renamed in the directory.
    fs::permissions(directory.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                          fs::perms::others_read | fs::perms::others_exec);

    const ChildResult result = RunUnprivileged([&](std::string& report) {
        try {
            SaveDatabase(changed, Dates(), rach::testing::TestNow());
        } catch (const FileError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_EQ(result.exitCode, 0) << "a save into a read-only directory reported success";
    EXPECT_NE(result.report.find(directory.text()), std::string::npos) << result.report;
    EXPECT_NE(result.report.find(ErrnoText(EACCES)), std::string::npos) << result.report;
    EXPECT_EQ(ReadBytes(file), oldBytes);
}

TEST(DatabaseThatIsAFifo, IsRefusedInsteadOfWaitingForAWriter) {
    ScratchDirectory directory;
    const fs::path file = DatabasePath(directory.path());
    // Opening a fifo for reading in the usual blocking way waits until some process opens it for
    // writing. Nobody does here, so a load that opens it like a plain file would never return.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);

    const ChildResult result = RunInChild([&](std::string& report) {
        ::alarm(5);  // a load that waits for a writer would wait for ever
        State state = StateIn(directory, {});
        try {
            LoadDatabase(state, Dates());
        } catch (const DatabaseError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    // SIGALRM ends the child by default, so a hang shows up as a child that did not exit by
    // itself, with that signal in the message.
    ASSERT_TRUE(result.exited) << "the load hung on a fifo (signal " << result.signal << ")";
    EXPECT_EQ(result.exitCode, 0) << "a fifo was read as stat.dat";
    EXPECT_NE(result.report.find(file.string()), std::string::npos) << result.report;
}

TEST(ListingThatIsAFifo, IsRefusedInsteadOfWaitingForAWriter) {
    ScratchDirectory directory;
    const fs::path listing = directory.path() / "wyniki.txt";
    ASSERT_EQ(::mkfifo(listing.c_str(), 0600), 0);

    // The same guard as for stat.dat, but the listing reader reports its refusal as a FileError.
    // The alarm turns a wait without end into a failure after 5 seconds.
    const ChildResult result = RunInChild([&](std::string& report) {
        ::alarm(5);
        try {
            import::ReadListing(listing, "Adam Zet");
        } catch (const FileError& error) {
            report = error.what();
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(result.exited) << "the import hung on a fifo (signal " << result.signal << ")";
    EXPECT_EQ(result.exitCode, 0) << "a fifo was read as a listing";
    EXPECT_NE(result.report.find(listing.string()), std::string::npos) << result.report;
}

// The address space the process holds now, from /proc/self/status.
rlim_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    // The line gives the size in kB. stoull skips the blanks after the colon and stops at the
    // unit, so "VmSize:   10240 kB" becomes 10485760 bytes. Without such a line the result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// A file of zeros (what a disk can leave after a crash, here a sparse file) and a long tail are
// read through without being held: each load runs in a child that may take only a little more
// address space than it has, far less than the tail.
TEST(DatabaseOfZeros, IsDamageAndALongTailIsPassedWithoutBeingHeld) {
    ScratchDirectory directory;
    const fs::path file = DatabasePath(directory.path());
    State saved = StateIn(
        directory, MakePlayers({.players = 2, .toursPerPlayer = 2, .gamesPerTour = 3, .seed = 7}));
    const std::string records = FormatDatabase(saved.players, Dates());
    const Players expected = ParseDatabase(records, Dates());
    // Counting line feeds gives the number of finished lines, so the first byte after the records
    // stands in line lines + 1. That is where the first zero must be reported.
    const auto lines = static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n'));
    constexpr off_t kTail = off_t{256} << 20;
    // An empty damage text means the load must succeed with the expected players; otherwise the
    // error must contain the text. The first case has zeros from the very first byte, the second
    // only after good records.
    const struct {
        std::string head;
        bool zeros;  // a hole of kTail bytes, else kTail / 4 bytes of blanks and line ends
        std::string damage;
    } cases[] = {
        {"", true, "w wierszu 1: bajt 0x00"},
        {records, true, "w wierszu " + std::to_string(lines + 1) + ": bajt 0x00"},
        {records, false, ""},
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.head);
        if (c.zeros) {
            // Growing a file with truncate leaves a hole that reads as zeros, so 256 MiB of them
            // need not be written to the disk.
            ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(c.head.size()) + kTail), 0);
        } else {
            std::ofstream out(file, std::ios::binary | std::ios::app);
            // One chunk is exactly 1 MiB: the first two blanks are replaced by a line end, leaving
            // 1048574 blanks. The loop appends 64 chunks, which makes a tail of 64 MiB.
            const std::string blanks = std::string(1 << 20, ' ').replace(0, 2, "\r\n");
            for (off_t written = 0; written < kTail / 4; written += 1 << 20) out << blanks;
        }
        const ChildResult result = RunInChild([&](std::string& report) {
            // Measured inside the child, so that the limit counts what it already holds. The extra
            // 48 MiB is less than either tail, 64 MiB or 256 MiB, and a load that kept the whole
            // tail in memory would run out.
            const rlim_t room = AddressSpace() + (rlim_t{48} << 20);
            const rlimit limit{room, room};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
            State state = StateIn(directory, {});
            try {
                LoadDatabase(state, Dates());
            } catch (const DatabaseError& error) {
                report = error.what();
                return 0;
            } catch (const std::bad_alloc&) {
                report = "out of memory";
                return 1;
            }
            // A successful load and a reported damage both exit with 0, so the report tells them
            // apart: empty for the right players, "other records" for wrong ones, and the error
            // text for damage.
            report = state.players == expected ? "" : "other records";
            return 0;
        });
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitCode, 0) << result.report;
        if (c.damage.empty())
            EXPECT_EQ(result.report, "");
        else
            EXPECT_NE(result.report.find(c.damage), std::string::npos) << result.report;
    }
}

// A large stat.dat is read from the disk in pieces; whichever byte of a record a piece ends on
// (inside a number, a blank, a text, a line end), the records are the same as read whole.
TEST(LargeDatabase, ReadsTheSameWhereverAPieceOfTheFileEnds) {
    ScratchDirectory directory;
    State state =
        StateIn(directory,
                MakePlayers({.players = 90, .toursPerPlayer = 10, .gamesPerTour = 40, .seed = 9}));
    const std::string base = FormatDatabase(state.players, Dates());
    // Guards the premise of the test: the 36000 games must make a file of more than 1 MiB, or it
    // might not be large enough to be read in pieces.
    ASSERT_GT(base.size(), std::size_t{1} << 20);
    const std::string firstName = state.players.front().name;
    // rfind with position 0 can match only at the very start. The loop below replaces the first
    // bytes of the file as the name, so the name must really stand there.
    ASSERT_EQ(base.rfind(firstName + "\r\n", 0), 0u);
    // Lengthening the first name (the first line) moves every later byte over the place where
    // a piece ends.
    for (int shift = 0; shift < 16; ++shift) {
        // Shift 0 writes the file unchanged; shift 15 moves each byte after the first name 15
        // places on. A piece ending at a fixed offset thus cuts the records at 16 neighbouring
        // places.
        const std::string padding(static_cast<std::size_t>(shift), 'x');
        WriteBytes(DatabasePath(directory.path()),
                   firstName + padding + base.substr(firstName.size()));
        // The expected players get the same longer name, so a comparison that fails points to the
        // reading and not to the padding.
        state.players.front().name = firstName + padding;
        State reloaded = StateIn(directory, {});
        LoadDatabase(reloaded, Dates());
        ASSERT_TRUE(reloaded.players == state.players) << "shift " << shift;
    }
}

}  // namespace
}  // namespace rach
