// A save of records unchanged since they were found to be stat.dat's bytes is answered from the
// file's version and the count of changes, and falls back to the compare whenever either moved.

#include "model/records_on_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_version.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::TestNow;

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

class RecordsOnDisk : public ::testing::Test {
protected:
    RecordsOnDisk() {
        state.startDirectory = directory.text();
        state.changes = 0;
        Player_& ewa = state.players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
        ewa.tours.push_back(Tour_{"Turniej A", Day(2024, 3, 5), 120, {}});
        ewa.tours.back().games.push_back(Game_{"Adam Zet", 1, 110, 350, 290});
    }

    fs::path File() const { return DatabasePath(directory.text()); }
    Game_& Game() { return state.players.front().tours.front().games.front(); }
    SaveOutcome Save() { return SaveDatabase(state, dates, TestNow()); }

    // Waits until the file's times lie beyond the clock's tick (a file written within the tick
    // is never trusted), then saves with nothing changed: the compare remembers the version.
    void SaveOnceSettled() {
        for (int wait = 0; wait < 300 && !SettledBefore(VersionOf(File()), ReadFileClock()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(Save(), SaveOutcome::unchanged);
        ASSERT_TRUE(state.onDisk) << "a settled file's version is remembered";
    }

    ScratchDirectory directory;
    const RegionalDates& dates = rach::testing::PolishTestDates();
    State state;
};

TEST_F(RecordsOnDisk, ACountedChangeIsSavedAnUncountedOneIsNotLookedFor) {
    ASSERT_EQ(Save(), SaveOutcome::written);
    EXPECT_FALSE(state.onDisk) << "the file was written within this tick of the clock";
    SaveOnceSettled();
    const std::string saved = ReadBytes(File());

    // Nothing formatted: a change the holder did not count goes unseen, which is why every
    // step that changes the records counts.
    Game().score = 351;
    EXPECT_FALSE(RecordsDifferFromFile(state, dates));
    EXPECT_EQ(Save(), SaveOutcome::unchanged);
    EXPECT_EQ(ReadBytes(File()), saved);

    ++*state.changes;
    EXPECT_TRUE(RecordsDifferFromFile(state, dates));
    EXPECT_EQ(Save(), SaveOutcome::written);
    EXPECT_EQ(ReadBytes(File()), FormatDatabase(state.players, dates));
}

TEST_F(RecordsOnDisk, AStateThatDoesNotCountItsChangesComparesEverySave) {
    state.changes.reset();
    ASSERT_EQ(Save(), SaveOutcome::written);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Save(), SaveOutcome::unchanged);
    EXPECT_FALSE(state.onDisk);
    Game().score = 351;
    EXPECT_EQ(Save(), SaveOutcome::written);

    // Nor does a load into it remember the file.
    State loaded;
    loaded.startDirectory = directory.text();
    LoadDatabase(loaded, dates);
    EXPECT_FALSE(loaded.onDisk);
}

TEST_F(RecordsOnDisk, AFileChangedBehindTheProgramsBackWithItsTimeSetBackIsCompared) {
    ASSERT_EQ(Save(), SaveOutcome::written);
    SaveOnceSettled();
    // Another program changes one digit (the same size) and sets the modification time back,
    // as touch -d does; the time of change it cannot set back.
    const fs::file_time_type modified = fs::last_write_time(File());
    std::string other = ReadBytes(File());
    const std::size_t at = other.find("350");
    ASSERT_NE(at, std::string::npos);
    other[at] = '4';
    rach::testing::WriteBytes(File(), other);
    fs::last_write_time(File(), modified);
    ASSERT_EQ(fs::file_size(File()), FormatDatabase(state.players, dates).size());

    EXPECT_TRUE(RecordsDifferFromFile(state, dates));
    EXPECT_EQ(Save(), SaveOutcome::written);
    EXPECT_EQ(ReadBytes(File()), FormatDatabase(state.players, dates));
}

TEST_F(RecordsOnDisk, RecordsChangedAndChangedBackAreComparedAndRememberedAgain) {
    ASSERT_EQ(Save(), SaveOutcome::written);
    SaveOnceSettled();
    const std::string saved = ReadBytes(File());
    Game().score = 351;
    ++*state.changes;
    Game().score = 350;
    ++*state.changes;
    EXPECT_FALSE(RecordsDifferFromFile(state, dates));
    EXPECT_EQ(Save(), SaveOutcome::unchanged);
    ASSERT_TRUE(state.onDisk) << "found to be the file's again";
    EXPECT_EQ(state.onDisk->changes, *state.changes);
    EXPECT_EQ(ReadBytes(File()), saved);
}

TEST_F(RecordsOnDisk, AVersionRestoredFromKopieIsReplacedByTheRecords) {
    ASSERT_EQ(Save(), SaveOutcome::written);
    const std::string first = ReadBytes(File());
    Game().score = 351;
    ++*state.changes;
    ASSERT_EQ(Save(), SaveOutcome::written);
    SaveOnceSettled();
    const std::string second = ReadBytes(File());

    const std::vector<DatabaseCopy> copies = ListCopies(directory.text(), dates);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(RestoreCopy(directory.text(), copies.front().path, dates, TestNow()));
    ASSERT_EQ(ReadBytes(File()), first);

    EXPECT_TRUE(RecordsDifferFromFile(state, dates));
    EXPECT_EQ(Save(), SaveOutcome::written);
    EXPECT_EQ(ReadBytes(File()), second);
}

TEST_F(RecordsOnDisk, ALoadRemembersTheFileItReadForAStateThatCounts) {
    ASSERT_EQ(Save(), SaveOutcome::written);
    SaveOnceSettled();
    State loaded;
    loaded.startDirectory = directory.text();
    loaded.changes = 0;
    LoadDatabase(loaded, dates);
    ASSERT_TRUE(loaded.onDisk);
    EXPECT_EQ(loaded.onDisk->file, VersionOf(File()));
    EXPECT_EQ(SaveDatabase(loaded, dates, TestNow()), SaveOutcome::unchanged);

    // Loaded into records it already held, the state is not the file's.
    LoadDatabase(loaded, dates);
    EXPECT_FALSE(loaded.onDisk);
    ++*loaded.changes;
    EXPECT_EQ(SaveDatabase(loaded, dates, TestNow()), SaveOutcome::written);
}

}  // namespace
}  // namespace rach
