/*
 * Checks how unsaved records are kept in a file beside stat.dat, found again at the next start,
 * and then removed or turned into a copy. The fixture gives each test a scratch folder whose
 * stat.dat holds two players, and a state loaded from it. Tests change that state and pass it to
 * KeepRecovery, or load a second state to stand for a restart and pass it to FindRecovery. Whether
 * the recovery file is written, stays or goes depends on how the records compare with those in
 * stat.dat. Damaged files, folders and links found in its place are left as they are.
 */
#include "model/database_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

// Two players, dates as year-month-day (not the Polish short format), so a recovery file
// written in any other format than stat.dat's shows.
constexpr const char* kDatabase =
    "Ewa Iks\r\newa\r\n2 2 Turniej A\r\n2024-03-05\r\n120 Adam Zet\r\n1 110 350 290 Ola Ygrek\r\n"
    "2 130 280 400 0 Turniej B\r\n2024-04-12\r\n0 Jan Zed\r\njan\r\n1 1 Turniej C\r\n"
    "2024-05-01\r\n95 Ewa Iks\r\n1 120 310 305 ";

// The stat.dat written here holds two players with three tournaments and three games between them;
// the counts expected in the tests start from these numbers.
class RecoveryTest : public ::testing::Test {
protected:
    RecoveryTest() {
        WriteBytes(start / "stat.dat", kDatabase);
        state = Loaded();
    }
    // A fresh State read from the folder, as a program started anew would have it. It takes
    // nothing from the member state, so games typed but not saved are missing from it.
    State Loaded() const {
        State loaded;
        loaded.startDirectory = start;
        LoadDatabase(loaded, dates);
        return loaded;
    }
    // One more game for Jan, as the window would type it.
    void TypeAGame() {
        // The last player is Jan and his only tournament is Turniej C, so one call takes the games
        // from three to four. A second call adds an equal game, which still counts as a change.
        state.players.back().tours.front().games.push_back(Game_{.opponent = "Nowy Rywal",
                                                                 .round = 2,
                                                                 .opponentRank = 99,
                                                                 .score = 300,
                                                                 .opponentScore = 200});
    }
    fs::path Recovery() const { return start / kRecoveryFileName; }

    // Members are initialised in the order they are declared, and the constructor's body runs
    // after them: start needs scratch, and Loaded() needs start and dates. Keep this order.
    ScratchDirectory scratch{"recovery"};
    const fs::path start = scratch.path();
    const RegionalDates& dates = rach::testing::PolishTestDates();
    State state;
};

TEST_F(RecoveryTest, NothingToFindWithoutTheFile) {
    EXPECT_FALSE(FindRecovery(state, dates).has_value());
    EXPECT_FALSE(RecoveryPresent(state.startDirectory));
    // Removing a file that is not there is no error, so a caller need not look for it first.
    EXPECT_NO_THROW(RemoveRecovery(state.startDirectory));
}

TEST_F(RecoveryTest, UnsavedRecordsAreKeptInStatDatsFormatAndFoundAtTheNextStart) {
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    EXPECT_EQ(ReadBytes(start / "stat.dat"), kDatabase) << "stat.dat is never written";
    const std::string kept = ReadBytes(Recovery());
    // The third argument is the date format found when stat.dat was loaded. Without it the date of
    // Turniej C would be written in the Polish short form, 1.05.2024, and the next check would
    // fail.
    EXPECT_EQ(kept, FormatDatabase(state.players, dates, state.databaseDates));
    EXPECT_NE(kept.find("2024-05-01\r\n"), std::string::npos) << "stat.dat's own date format";

    // This loads stat.dat alone, so the typed game is absent from restarted and can come back only
    // through the recovery file.
    const State restarted = Loaded();
    const std::optional<FoundRecovery> found = FindRecovery(restarted, dates);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->problem, "");
    EXPECT_EQ(found->path, Recovery());
    EXPECT_TRUE(found->time.has_value());
    EXPECT_EQ(found->counts.players, 2u);
    EXPECT_EQ(found->counts.tours, 3u);
    // The three games of stat.dat and the typed one; databaseCounts still says three, so the two
    // can be set side by side.
    EXPECT_EQ(found->counts.games, 4u);
    EXPECT_EQ(found->databaseCounts.games, 3u);
    EXPECT_EQ(FormatDatabase(found->players, dates, restarted.databaseDates), kept);
    EXPECT_TRUE(fs::exists(Recovery())) << "finding it removes nothing";
}

TEST_F(RecoveryTest, RecordsAlreadyKeptAreNotWrittenAgain) {
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    const FileStamp before = StampOf(Recovery());
    EXPECT_EQ(KeepRecovery(state, dates), RecoveryKept::unchanged);
    EXPECT_EQ(StampOf(Recovery()), before) << "the same file, not a new one in its place";
    TypeAGame();
    EXPECT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    EXPECT_NE(StampOf(Recovery()), before);
}

TEST_F(RecoveryTest, RecordsThatStatDatHoldsLeaveNoRecoveryFile) {
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    // The change undone: nothing to recover.
    state.players.back().tours.front().games.pop_back();
    // With the typed game gone the records equal those of stat.dat again, and the file written a
    // moment ago has nothing left to offer.
    EXPECT_EQ(KeepRecovery(state, dates), RecoveryKept::removed);
    EXPECT_FALSE(fs::exists(Recovery()));
    // Saved: the same.
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    SaveDatabase(state, dates, rach::testing::TestNow());
    // The state still has four games, but now stat.dat has them too: the comparison is with what
    // was last saved, not with what was first loaded.
    EXPECT_EQ(KeepRecovery(state, dates), RecoveryKept::removed);
    EXPECT_FALSE(fs::exists(Recovery()));
}

TEST_F(RecoveryTest, AFileLeftAfterTheSaveIsRemovedWhenFound) {
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    // The window ended between the save and the removal.
    SaveDatabase(state, dates, rach::testing::TestNow());
    ASSERT_TRUE(fs::exists(Recovery()));
    // The restarted state reads four games from stat.dat and the recovery file holds the same
    // four, so the lookup reports nothing and deletes the file itself.
    EXPECT_FALSE(FindRecovery(Loaded(), dates).has_value());
    EXPECT_FALSE(fs::exists(Recovery()));
}

TEST_F(RecoveryTest, ANewFolderWithoutRecordsKeepsNothing) {
    ScratchDirectory empty("recovery-empty");
    State fresh;
    fresh.startDirectory = empty.path();
    LoadDatabase(fresh, dates);
    fresh.players.push_back(Player_{"Ewa Iks", "ewa", {}});  // no tournament: not in the file
    // The missing stat.dat counts as an empty database, and a player without tournaments is not
    // formatted, so there is nothing to keep. The result is removed even though no file was there
    // to delete.
    EXPECT_EQ(KeepRecovery(fresh, dates), RecoveryKept::removed);
    EXPECT_FALSE(fs::exists(empty.path() / kRecoveryFileName));
    fresh.players.back().tours.push_back(Tour_{"T", EncodeDate(2024, 1, 2).value(), 0, {}});
    // One tournament is enough, even without games, because the player now appears in the
    // formatted bytes.
    EXPECT_EQ(KeepRecovery(fresh, dates), RecoveryKept::written);
    EXPECT_FALSE(fs::exists(empty.path() / "stat.dat"));
}

TEST_F(RecoveryTest, ADamagedFileIsReportedAndLeftAsItIs) {
    // The first 60 bytes of kDatabase end after "1 110", so the first game lacks both scores. The
    // second case has a word where the date belongs, the third a tournament count below zero.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in a game line", std::string(kDatabase).substr(0, 60)},
        {"a date that is none", "Ewa\r\newa\r\n1 0 T\r\nwczoraj\r\n0 "},
        {"a negative count", "Ewa\r\newa\r\n-1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Recovery(), c.bytes);
        const std::optional<FoundRecovery> found = FindRecovery(state, dates);
        ASSERT_TRUE(found.has_value());
        EXPECT_NE(found->problem.find(std::string("Plik ") + kRecoveryFileName), std::string::npos)
            << "names the file, not stat.dat: " << found->problem;
        // No partial result is handed out: in the first case a player's name, a tournament and its
        // date come before the damage, and still no player is returned.
        EXPECT_TRUE(found->players.empty());
        EXPECT_EQ(ReadBytes(Recovery()), c.bytes);
        EXPECT_EQ(ReadBytes(start / "stat.dat"), kDatabase);
    }
}

TEST_F(RecoveryTest, AFolderInItsPlaceIsReportedAndNeitherRemovedNorWrittenInto) {
    fs::create_directory(Recovery());
    const std::optional<FoundRecovery> found = FindRecovery(state, dates);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->problem, "");
    // The call returns without an error and leaves the folder; the last line of the test checks
    // this, after the refused write as well.
    RemoveRecovery(state.startDirectory);
    TypeAGame();
    EXPECT_THROW(KeepRecovery(state, dates), FileError);
    EXPECT_TRUE(fs::is_directory(Recovery()));
}

TEST_F(RecoveryTest, ALinkInItsPlaceIsNeverFollowed) {
    const fs::path elsewhere = start / "cudzy.txt";
    WriteBytes(elsewhere, "nie ruszać");
    std::error_code ec;
    fs::create_symlink(elsewhere, Recovery(), ec);
    // Some systems or accounts cannot create symbolic links, and without one the checks below
    // would test nothing.
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();

    TypeAGame();
    EXPECT_THROW(KeepRecovery(state, dates), FileError);
    const std::optional<FoundRecovery> found = FindRecovery(state, dates);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->problem, kSymbolicLink);
    // Neither call throws, and neither acts on the link: it stays, its target keeps its bytes, and
    // no folder of copies is made.
    RemoveRecovery(state.startDirectory);
    KeepRecoveryAsCopy(state.startDirectory, rach::testing::TestNow());
    EXPECT_TRUE(IsLink(Recovery()));
    EXPECT_EQ(ReadBytes(elsewhere), "nie ruszać");
    EXPECT_FALSE(fs::exists(start / kCopiesFolderName));
}

TEST_F(RecoveryTest, LeftoversOfKilledWritesGoWhenTheFileIsLookedFor) {
    const fs::path leftover =
        start / TemporaryName(kRecoveryFileName, std::string(kTemporaryRandomLength, 'a'));
    // This name ends where the leftover's random characters would stand, so a cleaning that
    // matched the beginning of names alone would delete it.
    const fs::path notOurs = start / (std::string(".") + kRecoveryFileName + ".rachowniki-tmp-");
    WriteBytes(leftover, "pół zapisu");
    WriteBytes(notOurs, "cudze");
    // The leftover goes although there is no recovery file to find: the cleaning does not depend
    // on the result.
    EXPECT_FALSE(FindRecovery(state, dates).has_value());
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(notOurs)) << "only the program's exact names";
}

TEST_F(RecoveryTest, DroppedRecordsBecomeTheNewestCopy) {
    TypeAGame();
    ASSERT_EQ(KeepRecovery(state, dates), RecoveryKept::written);
    const std::string kept = ReadBytes(Recovery());
    // The dropped records are moved, not deleted: the same bytes turn up as the only copy, with
    // its four games, while stat.dat keeps its three.
    KeepRecoveryAsCopy(state.startDirectory, rach::testing::TestNow());
    EXPECT_FALSE(fs::exists(Recovery()));
    const std::vector<DatabaseCopy> copies = ListCopies(state.startDirectory, dates);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies.front().path), kept);
    EXPECT_EQ(copies.front().games, 4u);
    EXPECT_EQ(ReadBytes(start / "stat.dat"), kDatabase);
}

}  // namespace
}  // namespace rach
