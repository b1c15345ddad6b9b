// rachowniki-cli restore and where: the earlier versions a save keeps, and the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/database.h"
#include "model/database_copies.h"
#include "platform/path_text.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::CliRun;
using rach::testing::kPolish;
using rach::testing::ReadBytes;
using rach::testing::RunCli;
using rach::testing::WriteBytes;

// Each test gets its own empty start directory, so nothing is saved until SaveTwice runs. The
// bytes it leaves in first_ and second_ are what the tests later compare stat.dat and its copies
// with.
class CliRestore : public ::testing::Test {
protected:
    // Two saves: kopie/ then holds the first one's file, saved at 12:00.
    void SaveTwice() {
        State state;
        state.startDirectory = dir_.path();
        state.players = rach::testing::MakePlayers(
            {.players = 2, .toursPerPlayer = 3, .gamesPerTour = 4, .seed = 5});
        // There is no stat.dat yet, so this save keeps no copy. Only the second save does, which
        // is why one version is listed afterwards.
        SaveDatabase(state, dates_, rach::testing::TestNow());
        first_ = ReadBytes(Database());
        // Gives the file the fixed 12:00 that the expected copy name and listing carry, instead of
        // the time at which the test runs.
        rach::testing::SetModified(Database(), rach::testing::TestNow());
        // Taken after SetModified, so that the stamp describes the file as the second save will
        // find it.
        state.databaseStamp = StampOf(Database());
        // Another seed and smaller counts make the two files differ, so their bytes tell which
        // version stat.dat holds.
        state.players = rach::testing::MakePlayers(
            {.players = 1, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 6});
        SaveDatabase(state, dates_, {{2026, 12, 22}, 12, 30, 0});
        second_ = ReadBytes(Database());
        // As the programs do before another may take the database: the older copy is a
        // difference now, named stat-2026-12-22-120000-000001.dat.z.
        FinishCopiesWork();
    }
    fs::path Database() const { return DatabasePath(dir_.path()); }
    // The argument is either "--list" or a copy, given by its bare name or by its full path.
    CliRun Restore(const std::string& what) {
        return RunCli({"restore", "--start", dir_.text(), what}, kPolish);
    }

    rach::testing::ScratchDirectory dir_{"cli"};
    RegionalDates dates_ = rach::testing::TestDates("pl_PL");
    // The bytes of stat.dat after the first and after the second save.
    std::string first_;
    std::string second_;
};

TEST_F(CliRestore, ListsTheCopiesWithWhatTheyHold) {
    // Having no copies is an answer and not an error: the status is 0 and the text names the
    // folder searched.
    CliRun result = Restore("--list");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "brak wcześniejszych wersji w folderze " +
                              PathText(CopiesFolder(dir_.path())) + "\n");
    SaveTwice();
    result = Restore("--list");
    EXPECT_EQ(result.status, 0) << result.err;
    // The totals are those of the first save: 2 players with 3 tournaments each make 6, and 4
    // games in each of those make 24.
    EXPECT_EQ(result.out,
              "stat-2026-12-22-120000-000001.dat  22.12.2026 12:00:00 – gracze: 2, turnieje: 6, "
              "partie: 24\n");
}

TEST_F(CliRestore, PutsACopyBackAndKeepsTheCurrentFileAsACopy) {
    SaveTwice();
    // By the name it had before the last save made it a difference: as listed then.
    const CliRun result = Restore("stat-2026-12-22-120000-000001.dat");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(Database()), first_);
    EXPECT_NE(result.out.find("poprzedni plik stat.dat zachowano jako"), std::string::npos)
        << result.out;
    // The restored-over file is now the newest copy: one more restore undoes the first.
    const std::vector<DatabaseCopy> copies = ListCopies(dir_.path(), dates_);
    // One copy comes from SaveTwice, the other is the file this restore replaced.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(ReadBytes(copies.front().path), second_);
    // Here the copy is named by its full path, where the first restore used the bare name.
    ASSERT_EQ(Restore(copies.front().path.string()).status, 0);
    EXPECT_EQ(ReadBytes(Database()), second_);
    // The version stat.dat holds already: nothing is written and nothing kept.
    const std::size_t kept = ListCopies(dir_.path(), dates_).size();
    const CliRun again = Restore(ListCopies(dir_.path(), dates_).back().path.string());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("już jest tą wersją"), std::string::npos) << again.out;
    EXPECT_EQ(ListCopies(dir_.path(), dates_).size(), kept);
}

TEST_F(CliRestore, AMissingOrDamagedCopyChangesNothing) {
    SaveTwice();
    // The name has the form of a copy's name, but no such file exists, so the failure is about the
    // file and gives 1, not the 2 of wrong arguments.
    CliRun result = Restore("stat-2020-01-01-000000.dat");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Nie ma pliku"), std::string::npos) << result.err;
    // A well-formed name over text that is no database: "x" stands where a tournament's line would
    // begin with numbers.
    WriteBytes(CopiesFolder(dir_.path()) / "stat-2026-12-01-080000.dat", "Ewa\r\newa\r\nx\r\n");
    result = Restore("stat-2026-12-01-080000.dat");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("jest uszkodzona"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(Database()), second_);
    // The copy of SaveTwice and the damaged file just written make 2, so the refused restore did
    // not keep the current stat.dat as a third.
    EXPECT_EQ(ListCopies(dir_.path(), dates_).size(), 2u);

    // Restore takes either --list or one copy: with neither, and with both, the command line
    // itself is wrong and the status is 2.
    EXPECT_EQ(RunCli({"restore", "--start", dir_.text()}, kPolish).status, 2);
    EXPECT_EQ(RunCli({"restore", "--start", dir_.text(), "--list", "a.dat"}, kPolish).status, 2);
}

TEST(CliWhere, PrintsTheDataFolderOfTheUsersDocuments) {
    rach::testing::ScratchDirectory home{"home"};
    fs::create_directories(home.path() / ".config");
    WriteBytes(home.path() / ".config" / "user-dirs.dirs",
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    // HOME points into the scratch directory and both XDG variables are overridden, so the
    // settings of whoever runs the tests cannot change the answers.
    const std::vector<std::string> environment = {"HOME=" + home.text(),
                                                  "XDG_CONFIG_HOME=", "XDG_DOCUMENTS_DIR="};
    CliRun result = RunCli({"where"}, environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, PathText(home.path() / "Dokumenty" / "Rachowniki") + "\n");

    // Without the entry for the documents folder, the data folder falls back to one directly in
    // the home directory.
    fs::remove(home.path() / ".config" / "user-dirs.dirs");
    result = RunCli({"where"}, environment);
    EXPECT_EQ(result.out, PathText(home.path() / "Rachowniki") + "\n");
    EXPECT_FALSE(fs::exists(home.path() / "Rachowniki")) << "where only says";
    EXPECT_EQ(RunCli({"where", "extra"}, environment).status, 2);

    // The folder the window used last, while it is one; --default names the default all the same.
    const fs::path used = home.path() / "zapisy klubu";
    fs::create_directories(home.path() / ".config" / "Rachowniki");
    WriteBytes(home.path() / ".config" / "Rachowniki" / "Rachowniki.conf",
               "[data]\nfolder=" + PathText(used) + "\n");
    EXPECT_EQ(RunCli({"where"}, environment).out, PathText(home.path() / "Rachowniki") + "\n")
        << "not a folder (yet)";
    // The configuration stays as it was. Creating the folder is all that makes the remembered path
    // count.
    fs::create_directories(used);
    EXPECT_EQ(RunCli({"where"}, environment).out, PathText(used) + "\n");
    EXPECT_EQ(RunCli({"where", "--default"}, environment).out,
              PathText(home.path() / "Rachowniki") + "\n");
}

}  // namespace
}  // namespace rach
