// A save keeps stat.dat the user's file: a file another program changed is kept and the new
// records written beside it, a link is saved through with its mode, a read-only file is refused,
// and temporary files that interrupted saves left are removed beside the file saved, not the
// link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "failing_calls.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

// Built at the first call and shared by the tests. Within rach the name testing means
// rach::testing, which is why the fixture below has to write ::testing for the one of GoogleTest.
const RegionalDates& Polish() {
    static const RegionalDates dates = testing::TestDates("pl_PL");
    return dates;
}

// Serves both as input to ParseDatabase and as the exact bytes a save of those players must give,
// so it has to stay in the form FormatDatabase writes: CRLF line ends, Polish dates, and a final
// blank without a line end. It holds two players; one pop_back drops Jan Zed, a second leaves
// none.
const std::string kFile =
    "Ewa Iks\r\newa\r\n2 2 Turniej A\r\n5.03.2024\r\n120 Adam Zet\r\n1 110 350 290 Ola Ygrek\r\n"
    "2 130 280 -400 0 Turniej B\r\n6.03.2024\r\n0 Jan Zed\r\njan\r\n1 1 Turniej C\r\n"
    "7.03.2024\r\n95 Ewa Iks\r\n1 120 300 200 ";

// Gives each test a directory of its own and a state with the players of kFile. That state is
// parsed from memory, not loaded, and stat.dat does not exist until a test writes or saves it.
class SavedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters in the buffer itself, so the
        // pattern must be a string that can be changed.
        std::string pattern = (fs::temp_directory_path() / "rachowniki-save-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        state_.startDirectory = dir_.string();
        state_.players = ParseDatabase(kFile, Polish());
    }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights are given back first, since a directory without them could not be
        // emptied. Errors go to ec, so a failed cleanup does not throw out of the teardown.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Read(const fs::path& path) {
        std::string bytes, error;
        EXPECT_EQ(ReadWholeFile(path, bytes, error), ReadStatus::ok) << path << error;
        return bytes;
    }
    // A failed ASSERT_NE returns from this helper only; the calling test goes on with the failure
    // recorded.
    void Write(const fs::path& path, const std::string& bytes) {
        std::string tmp = path.string();
        FILE* f = std::fopen(tmp.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Returns the text of the FileError, or an empty string when the save went through. Tests
    // therefore compare with "" to demand success. Exceptions of other types pass through to the
    // test.
    std::string SaveFailure() {
        try {
            SaveDatabase(state_, Polish(), rach::testing::TestNow());
        } catch (const FileError& error) {
            return error.what();
        }
        return {};
    }
    fs::path File() const { return dir_ / "stat.dat"; }

    fs::path dir_;
    State state_;
};

TEST_F(SavedDatabase, AFileChangedByAnotherProgramIsKeptAndTheNewOneWrittenBeside) {
    Write(File(), kFile);
    // The state must come from LoadDatabase here: the save can notice a change made by another
    // program only against the file that was loaded.
    State loaded;
    loaded.startDirectory = dir_.string();
    LoadDatabase(loaded, Polish());
    loaded.players.pop_back();
    const std::string theirs = kFile + "\r\n";  // another program's save
    Write(File(), theirs);

    state_ = std::move(loaded);
    std::string failure = SaveFailure();
    EXPECT_NE(failure.find((dir_ / "stat.dat.nowy").string()), std::string::npos) << failure;
    EXPECT_EQ(Read(File()), theirs);
    EXPECT_EQ(Read(dir_ / "stat.dat.nowy"), FormatDatabase(state_.players, Polish()));
    // Again: nothing written before is replaced either.
    failure = SaveFailure();
    // The first name is already taken by the previous save, so the second refusal must pick a new
    // one and leave the earlier file alone.
    EXPECT_NE(failure.find((dir_ / "stat.dat.nowy-2").string()), std::string::npos) << failure;
    EXPECT_EQ(Read(dir_ / "stat.dat.nowy"), FormatDatabase(state_.players, Polish()));

    // The file this program wrote itself is no change.
    State fresh;
    // Loading again takes in the other program's version, so the next save may replace it. The
    // save after that meets the file the first one wrote and must not take it for a foreign
    // change.
    fresh.startDirectory = dir_.string();
    LoadDatabase(fresh, Polish());
    state_ = std::move(fresh);
    EXPECT_EQ(SaveFailure(), "");
    EXPECT_EQ(SaveFailure(), "") << "a save after a save";
}

TEST_F(SavedDatabase, ALinkedFileIsSavedThroughTheLinkWithItsModeKept) {
    fs::create_directory(dir_ / "real");
    Write(dir_ / "real/stat.dat", "stare\r\n");
    // Mode 0640. A file put in place by a rename brings its own mode, so the old one survives only
    // if the save carries it over.
    fs::permissions(dir_ / "real/stat.dat",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative and is resolved from the folder of the link, so it leads to
    // real/stat.dat inside the test directory.
    fs::create_symlink("real/stat.dat", File());
    EXPECT_EQ(SaveFailure(), "");
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(Read(dir_ / "real/stat.dat"), kFile);
    EXPECT_EQ(fs::status(dir_ / "real/stat.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat file {};
    ASSERT_EQ(::stat((dir_ / "real/stat.dat").c_str(), &file), 0);
    EXPECT_EQ(file.st_uid, ::geteuid());
}

TEST_F(SavedDatabase, AReadOnlyFileIsRefused) {
    Write(File(), "stare\r\n");
    // A rename over a file needs rights on the folder, not on the file, so the missing write bit
    // alone would not stop a replacement.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
    const std::string failure = SaveFailure();
    EXPECT_NE(failure.find("tylko do odczytu"), std::string::npos) << failure;
    EXPECT_NE(failure.find(File().string()), std::string::npos) << failure;
    EXPECT_EQ(Read(File()), "stare\r\n");
    // One entry means stat.dat alone: a refused save leaves neither a temporary file nor a folder
    // of copies.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SavedDatabase, LeftoversAreRemovedOnlyBesideTheFileActuallySaved) {
    // stat.dat is a link into another folder: the leftovers of its saves lie beside the target.
    fs::create_directory(dir_ / "real");
    Write(dir_ / "real/stat.dat", kFile);
    fs::create_symlink("real/stat.dat", File());
    // Both folders get the same two files: a leftover of an interrupted save and a file of the
    // user with a similar name. Only the leftover beside the link's target may go.
    for (const fs::path& folder : {dir_, dir_ / "real"})
        for (const char* name : {".stat.dat.rachowniki-tmp-Ab12Cd", "stat.dat.backup"})
            Write(folder / name, "x");
    EXPECT_EQ(SaveFailure(), "");
    const auto names = [](const fs::path& folder) {
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.insert(entry.path().filename().string());
        return left;
    };
    EXPECT_EQ(names(dir_ / "real"), (std::set<std::string>{"stat.dat", "stat.dat.backup"}));
    // The records saved are the file's own bytes: nothing is written, and so nothing kept.
    EXPECT_EQ(names(dir_), (std::set<std::string>{"stat.dat", "real", "stat.dat.backup",
                                                  ".stat.dat.rachowniki-tmp-Ab12Cd"}));
}

// What the start directory holds besides stat.dat: the copies' names and any other entry.
std::set<std::string> Entries(const fs::path& directory) {
    // The walk goes into subfolders and keeps relative paths, so a copy added inside the folder of
    // copies changes the set as well.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        names.insert(fs::relative(entry.path(), directory).string());
    return names;
}

TEST_F(SavedDatabase, ASaveThatFailsAtTheRenameKeepsNoNewCopy) {
    // The first save creates stat.dat, and the second replaces it and so keeps one copy. The
    // failing save below thus starts with both a file and a copy in place.
    SaveDatabase(state_, Polish(), rach::testing::TestNow());
    state_.players.pop_back();
    SaveDatabase(state_, Polish(), rach::testing::TestNow());
    const std::string before = Read(File());
    const std::set<std::string> entries = Entries(dir_);

    state_.players.pop_back();
    std::string failure;
    {
        // The rename fails only while this object lives. The block ends before the checks, so the
        // later save runs with working calls.
        const fault::CallFails fails(fault::FailingCall::rename, EIO);
        failure = SaveFailure();
    }
    EXPECT_NE(failure.find("Nie można zastąpić pliku"), std::string::npos) << failure;
    EXPECT_EQ(Read(File()), before);
    EXPECT_EQ(Entries(dir_), entries) << "no new copy, no temporary file";
    EXPECT_EQ(SaveFailure(), "") << "the next save goes through";
    // Two replacements succeeded, so there are two copies: the file with two players and the one
    // with a single player. The failed save in between adds none.
    EXPECT_EQ(ListCopies(dir_.string(), Polish()).size(), 2u);
}

TEST_F(SavedDatabase, ItsSecondNameIsGivenRightBeforeTheRenameAndStaysWhenTheRenameFails) {
    SaveDatabase(state_, Polish(), rach::testing::TestNow());
    const std::string before = Read(File());
    const fs::path second = dir_ / ".rachowniki-odzysk";
    // Older contents under the second name, so the check below shows that the save replaced them.
    Write(second, "starsze zmiany");
    state_.players.pop_back();
    std::string failure;
    {
        // The second name's rename passes, stat.dat's fails.
        const fault::CallFails fails(fault::FailingCall::rename, EIO, 1);
        try {
            SaveDatabase(state_, Polish(), rach::testing::TestNow(), second);
        } catch (const FileError& error) {
            failure = error.what();
        }
    }
    EXPECT_NE(failure.find("Nie można zastąpić pliku"), std::string::npos) << failure;
    EXPECT_EQ(Read(File()), before);
    EXPECT_EQ(Read(second), FormatDatabase(state_.players, Polish()))
        << "what the save would have written";
    // The same state is saved again without a failing call. stat.dat still holds the old records,
    // so the outcome must be written and not a save with nothing to do.
    EXPECT_EQ(SaveDatabase(state_, Polish(), rach::testing::TestNow(), second),
              SaveOutcome::written);
    EXPECT_EQ(Read(second), Read(File()));
    EXPECT_EQ(fs::hard_link_count(File()), 2u) << "one file, two names";
}

TEST_F(SavedDatabase, AFolderTheSystemWouldNotSyncIsAFailedSaveWithTheNewFileInPlace) {
    SaveDatabase(state_, Polish(), rach::testing::TestNow());
    state_.players.pop_back();
    const std::string wanted = FormatDatabase(state_.players, Polish());
    std::string failure;
    {
        const fault::CallFails fails(fault::FailingCall::folderSync, EIO);
        try {
            SaveDatabase(state_, Polish(), rach::testing::TestNow());
            ADD_FAILURE() << "reported as saved";
        } catch (const UnsyncedReplacement& error) {
            // The type tells this failure from one where the old file stayed: the rename is done,
            // and only its survival of a power cut is uncertain.
            failure = error.what();
        }
    }
    EXPECT_NE(failure.find("nowy plik jest na miejscu"), std::string::npos) << failure;
    EXPECT_NE(failure.find("utraty zasilania"), std::string::npos) << failure;
    EXPECT_NE(failure.find(File().string()), std::string::npos) << failure;
    EXPECT_EQ(Read(File()), wanted);
    // The first save had no file to replace, so the single copy comes from the save that failed at
    // the sync.
    EXPECT_EQ(ListCopies(dir_.string(), Polish()).size(), 1u) << "the replaced file is kept";
    // The file in place is the one the next save compares with: no "changed by another program".
    state_.players.pop_back();
    EXPECT_EQ(SaveFailure(), "");
    EXPECT_EQ(Read(File()), FormatDatabase(state_.players, Polish()));
}

}  // namespace
}  // namespace rach
