/*
 * Checks that saving the database first sets aside the file it replaces, under a name made from
 * the time of the save, and that old copies are thinned out by count and by day. Naming and
 * thinning are tested on plain strings; the fixture tests then save, list and restore real files
 * in a scratch directory. Times are passed in, so the expected names are fixed. A copy holds what
 * was there before the save whose time it bears, so a first save makes none.
 */
#include "model/database_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::TestDates;
using rach::testing::TestNow;
using rach::testing::WriteBytes;

LocalTime At(int year, int month, int day, int hour, int minute, int second) {
    return {{year, month, day}, hour, minute, second};
}

// Collects into a set because a directory is iterated in no particular order. The iterator throws
// if the copies folder does not exist, so call this only once the folder has been made.
std::set<std::string> CopyNames(const fs::path& start) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(start / kCopiesFolderName))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CopyNames, AreOfOneFormAndOnlyThatFormReadsBack) {
    EXPECT_EQ(CopyName(At(2026, 12, 5, 9, 3, 7)), "stat-2026-12-05-090307.dat");
    EXPECT_EQ(CopyTime("stat-2026-12-05-090307.dat"), At(2026, 12, 5, 9, 3, 7));
    // Digits in the right places are not enough: February 30, hour 24 and minute 60 (the 096000)
    // are refused as well, and so are a sign in place of a digit and a capital S.
    for (const char* other :
         {"stat-2026-12-05-09030.dat", "stat-2026-12-05-0903070.dat", "stat-2026-13-05-090307.dat",
          "stat-2026-02-30-090307.dat", "stat-2026-12-05-240000.dat", "stat-2026-12-05-096000.dat",
          "Stat-2026-12-05-090307.dat", "stat-2026-12-05-090307.dat.bak",
          "stat-2026-12-05-090307 (2).dat", "stat-2026_12-05-090307.dat",
          "stat-+026-12-05-090307.dat", "moja kopia.dat", "stat.dat"})
        EXPECT_FALSE(CopyTime(other)) << other;
}

TEST(CopiesToRemove, KeepTheTwentyNewestAndTheLastOfEachOfThirtyDays) {
    std::vector<std::string> names;
    // 25 saves today: the five oldest go, as no earlier day is at stake.
    for (int minute = 0; minute < 25; ++minute)
        names.push_back(CopyName(At(2026, 12, 22, 10, minute, 0)));
    std::vector<std::string> expected;
    for (int minute = 0; minute < 5; ++minute)
        expected.push_back(CopyName(At(2026, 12, 22, 10, minute, 0)));
    // Three saves on each of the 40 days before: the last of each day up to 29 days back stays.
    for (int back = 1; back <= 40; ++back) {
        // Subtracting on the encoded day number crosses month ends correctly: 40 days before
        // December 22 is November 12.
        const CivilDate day = DecodeDate(*EncodeDate(2026, 12, 22) - back);
        for (int hour : {8, 12, 20}) {
            const std::string name = CopyName({day, hour, 0, 0});
            names.push_back(name);
            // The 20:00 copy is the last of its day. Today counts as the first of the thirty days,
            // so it survives for 1 to 29 days back and goes from 30 on.
            if (hour != 20 || back >= kDailyCopiesDays) expected.push_back(name);
        }
    }
    // Names of another form are never removed, however old they look.
    names.insert(names.end(), {"stat-1999-01-01-000000.dat.bak", "stare.dat", "stat.dat"});

    std::vector<std::string> removed = CopiesToRemove(names, {2026, 12, 22});
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    // Of 145 names in the right form, 5 from today and 120 - 29 from earlier days go, which leaves
    // 49: the 20 newest and 29 daily ones. The 3 subtracted are the names of another form.
    EXPECT_EQ(names.size() - removed.size() - 3, kRecentCopiesKept + (kDailyCopiesDays - 1));
}

TEST(CopiesToRemove, ARecentCopyCountsAsItsDaysLast) {
    // The newest twenty span two days; the earlier day keeps nothing beyond them.
    std::vector<std::string> names;
    for (int minute = 0; minute < 15; ++minute)
        names.push_back(CopyName(At(2026, 12, 21, 10, minute, 0)));
    for (int minute = 0; minute < 10; ++minute)
        names.push_back(CopyName(At(2026, 12, 22, 10, minute, 0)));
    // All ten of December 22 and minutes 5 to 14 of December 21 make up the twenty. Minute 14 is
    // already the last of its day, so minutes 0 to 4 have no claim to stay.
    std::vector<std::string> removed = CopiesToRemove(names, {2026, 12, 22});
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected;
    for (int minute = 0; minute < 5; ++minute)
        expected.push_back(CopyName(At(2026, 12, 21, 10, minute, 0)));
    EXPECT_EQ(removed, expected);
}

class SaveCopies : public ::testing::Test {
protected:
    // The seed sets the generated players, so states with different seeds stand for different
    // versions of the database in the same directory.
    State StateWith(std::uint32_t seed) {
        State state;
        state.startDirectory = scratch.text();
        state.players = rach::testing::MakePlayers(
            {.players = 3, .toursPerPlayer = 2, .gamesPerTour = 3, .seed = seed});
        return state;
    }
    fs::path Database() const { return DatabasePath(scratch.text()); }
    fs::path Copies() const { return CopiesFolder(scratch.text()); }

    ScratchDirectory scratch{"copies"};
    RegionalDates dates = TestDates("pl_PL");
};

TEST_F(SaveCopies, EachSaveKeepsTheFileItReplacesAndTwoInOneSecondBothStay) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    EXPECT_FALSE(fs::exists(Copies())) << "a first save has nothing to keep";
    const std::string first = ReadBytes(Database());

    state.players = StateWith(2).players;
    SaveDatabase(state, dates, TestNow());
    const std::string second = ReadBytes(Database());
    state.players = StateWith(3).players;
    SaveDatabase(state, dates, TestNow());

    // Three saves give two copies. Both are made at 12:00:00, and as that name is taken the second
    // moves on to 12:00:01 instead of overwriting the first.
    EXPECT_EQ(CopyNames(scratch.path()),
              (std::set<std::string>{"stat-2026-12-22-120000.dat", "stat-2026-12-22-120001.dat"}));
    EXPECT_EQ(ReadBytes(Copies() / "stat-2026-12-22-120000.dat"), first);
    EXPECT_EQ(ReadBytes(Copies() / "stat-2026-12-22-120001.dat"), second);
    EXPECT_EQ(ReadBytes(Database()), FormatDatabase(state.players, dates));
}

TEST_F(SaveCopies, OldCopiesGoAndOtherFilesInTheFolderStay) {
    fs::create_directories(Copies());
    for (int day = 1; day <= 25; ++day)
        WriteBytes(Copies() / CopyName(At(2026, 10, day, 12, 0, 0)), "stara\r\n");
    WriteBytes(Copies() / "moja-kopia.dat", "moja\r\n");
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    // The first save found no stat.dat to keep, so this one adds the only new copy. With it there
    // are 26, and the twenty newest are this one and October 7 to 25; October is too far back for
    // the daily rule.
    SaveDatabase(state, dates, At(2026, 12, 22, 13, 0, 0));

    const std::set<std::string> names = CopyNames(scratch.path());
    EXPECT_EQ(names.size(), kRecentCopiesKept + 1);
    EXPECT_TRUE(names.count("moja-kopia.dat"));
    EXPECT_TRUE(names.count("stat-2026-12-22-130000.dat"));
    EXPECT_FALSE(names.count(CopyName(At(2026, 10, 6, 12, 0, 0)))) << "the oldest are removed";
    EXPECT_TRUE(names.count(CopyName(At(2026, 10, 7, 12, 0, 0))));
}

TEST_F(SaveCopies, AFileOnAnotherFileSystemIsCopiedWhole) {
    // stat.dat links to a file where kopie/ cannot have a second name for it.
    const fs::path elsewhere = "/dev/shm";
    std::error_code ec;
    // The error_code overload makes a missing directory a skipped test and not an exception.
    if (!fs::is_directory(elsewhere, ec)) GTEST_SKIP() << "no " << elsewhere;
    const fs::path real = elsewhere / scratch.path().filename();
    fs::create_directories(real);
    WriteBytes(real / "probe", "x");
    // A hard link cannot cross file systems. If this one succeeds, both directories share one and
    // the case under test cannot arise.
    fs::create_hard_link(real / "probe", scratch.path() / "probe", ec);
    if (!ec) {
        // GTEST_SKIP returns from the test, so the folder has to be removed before it.
        fs::remove_all(real);
        GTEST_SKIP() << elsewhere << " is on the same file system";
    }
    fs::remove(real / "probe");
    State state = StateWith(1);
    // The first save goes straight to the other file system; the second then reaches the same file
    // through the link in the scratch directory.
    state.startDirectory = PathText(real);
    SaveDatabase(state, dates, TestNow());
    const std::string first = ReadBytes(real / "stat.dat");
    fs::create_symlink(real / "stat.dat", Database());
    state.startDirectory = scratch.text();
    state.players = StateWith(2).players;
    SaveDatabase(state, dates, TestNow());
    const fs::path copy = Copies() / "stat-2026-12-22-120000.dat";
    EXPECT_EQ(ReadBytes(copy), first);
    // A count of one shows that the copy has bytes of its own and is not a second name for another
    // file.
    EXPECT_EQ(fs::hard_link_count(copy), 1u);
    EXPECT_EQ(ReadBytes(real / "stat.dat"), FormatDatabase(state.players, dates));
    fs::remove_all(real);
}

TEST_F(SaveCopies, ACopyThatCannotBeKeptStopsTheSave) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string before = ReadBytes(Database());
    WriteBytes(Copies(), "to nie folder");  // kopie is a file: no copy can go in

    state.players = StateWith(2).players;
    // The message is examined too, hence a catch in place of EXPECT_THROW. ADD_FAILURE does not
    // end the test, so the stored file is still compared below.
    try {
        SaveDatabase(state, dates, TestNow());
        ADD_FAILURE() << "saved without its copy";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Nie można zachować wcześniejszej wersji"), std::string::npos)
            << message;
        EXPECT_NE(message.find("kopie"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadBytes(Database()), before);
}

TEST_F(SaveCopies, ListShowsEachCopyNewestFirstWithWhatItHolds) {
    // A copies folder that does not exist yet gives an empty list, not an error.
    EXPECT_TRUE(ListCopies(scratch.text(), dates).empty());
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    state.players = rach::testing::MakePlayers(
        {.players = 2, .toursPerPlayer = 4, .gamesPerTour = 5, .seed = 7});
    SaveDatabase(state, dates, At(2026, 12, 22, 12, 30, 0));
    // This save keeps the file of 2 players, 2 * 4 = 8 tournaments and 8 * 5 = 40 games under
    // 13:00. The 12:30 copy holds the state saved before it, with 3, 6 and 18.
    SaveDatabase(state, dates, At(2026, 12, 22, 13, 0, 0));
    WriteBytes(Copies() / "stat-2026-12-01-080000.dat", "Jan\r\njan\r\n1 2 ");  // cut
    WriteBytes(Copies() / "notatki.dat", "x");

    const std::vector<DatabaseCopy> copies = ListCopies(scratch.text(), dates);
    // ASSERT stops here on a wrong size, before the elements are indexed. The damaged copy is
    // listed, but the file with another form of name is not.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].path.filename(), "stat-2026-12-22-130000.dat");
    EXPECT_EQ(copies[0].time, At(2026, 12, 22, 13, 0, 0));
    EXPECT_TRUE(copies[0].readable);
    EXPECT_EQ(copies[0].players, 2u);
    EXPECT_EQ(copies[0].tournaments, 8u);
    EXPECT_EQ(copies[0].games, 40u);
    EXPECT_EQ(copies[1].players, 3u);
    EXPECT_EQ(copies[1].tournaments, 6u);
    EXPECT_EQ(copies[1].games, 18u);
    EXPECT_FALSE(copies[2].readable);
    EXPECT_FALSE(copies[2].problem.empty());
}

TEST_F(SaveCopies, RestoreKeepsTheCurrentFileFirstAndRefusesADamagedCopy) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string older = ReadBytes(Database());
    state.players = StateWith(2).players;
    SaveDatabase(state, dates, At(2026, 12, 22, 12, 5, 0));
    const std::string current = ReadBytes(Database());

    // The 12:05 copy holds the first save, so restoring it brings back the older bytes, while the
    // file in use becomes the 14:00 copy.
    RestoreCopy(scratch.text(), Copies() / "stat-2026-12-22-120500.dat", dates,
                At(2026, 12, 22, 14, 0, 0));
    EXPECT_EQ(ReadBytes(Database()), older);
    EXPECT_EQ(ReadBytes(Copies() / "stat-2026-12-22-140000.dat"), current)
        << "the replaced file is one step back";

    WriteBytes(Copies() / "stat-2026-12-01-080000.dat", "Jan\r\njan\r\nx\r\n");
    EXPECT_THROW(RestoreCopy(scratch.text(), Copies() / "stat-2026-12-01-080000.dat", dates,
                             At(2026, 12, 22, 15, 0, 0)),
                 DatabaseError);
    EXPECT_THROW(RestoreCopy(scratch.text(), Copies() / "stat-2026-12-02-080000.dat", dates,
                             At(2026, 12, 22, 15, 0, 0)),
                 FileError);
    EXPECT_EQ(ReadBytes(Database()), older);
    // Neither refused restore left a copy of the current file, so the chosen copy has to be read
    // and checked before anything is set aside.
    EXPECT_FALSE(fs::exists(Copies() / "stat-2026-12-22-150000.dat"));
}

}  // namespace
}  // namespace rach
