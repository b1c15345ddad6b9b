// rachowniki-cli check on an empty start, a database it wrote and a damaged one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/database.h"
#include "model/database_recovery.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

using rach::testing::CliRun;
using rach::testing::kPolish;
using rach::testing::RunCli;

// Each test gets its own fixture object and so its own scratch directory: a stat.dat, a recovery
// file or a remembered date order from one test cannot reach another.
class CliCheck : public ::testing::Test {
protected:
    CliRun Check() { return RunCli({"check", "--start", dir_.text()}, kPolish); }
    rach::testing::ScratchDirectory dir_{"cli"};
};

TEST_F(CliCheck, CountsWhatTheProgramWrote) {
    State state;
    state.startDirectory = dir_.path();
    const DateTime day = EncodeDate(2024, 3, 5).value();
    // The reference is last used before jan is added, so the test does not depend on whether
    // adding a player moves the ones already there.
    Player_& ewa = state.players.emplace_back(Player_{"Ewa", "ewa", {}});
    ewa.tours.push_back(Tour_{
        "A",
        day,
        1,
        {Game_{.opponent = "X", .round = 1, .opponentRank = 1, .score = 2, .opponentScore = 3},
         Game_{.opponent = "Y", .round = 2, .opponentRank = 1, .score = 2, .opponentScore = 3}}});
    ewa.tours.push_back(Tour_{"B", day, 1, {}});
    Player_& jan = state.players.emplace_back(Player_{"Jan", "jan", {}});
    jan.tours.push_back(Tour_{
        "C",
        day,
        1,
        {Game_{.opponent = "Ewa", .round = 1, .opponentRank = 1, .score = 2, .opponentScore = 3}}});
    SaveDatabase(state, rach::testing::TestDates("pl_PL"), rach::testing::TestNow());

    const CliRun result = Check();
    EXPECT_EQ(result.status, 0);
    // Tournaments A, B and C make 3, with B counted although it has no games; the games are 2 + 0
    // + 1 = 3.
    EXPECT_EQ(result.out, "gracze: 2, turnieje: 3, partie: 3\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliCheck, ReportsAFolderWithoutTheFileAnEmptyFileAndADamagedOne) {
    // No stat.dat is no empty database: the records are elsewhere.
    CliRun result = Check();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rachowniki-cli: w folderze " + dir_.text() +
                              " nie ma pliku stat.dat (bazy danych); podaj folder z bazą: --start "
                              "FOLDER\n");

    // An existing file of zero bytes is a valid database without players, so it gives status 0
    // where the absent file gave 1.
    rach::testing::WriteBytes(dir_.path() / "stat.dat", "");
    result = Check();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "gracze: 0, turnieje: 0, partie: 0\n");
    EXPECT_EQ(result.err, "");

    rach::testing::WriteBytes(dir_.path() / "stat.dat", "Ewa\r\newa\r\n1 0 T\r\n99.99.2024\r\n0 ");
    result = Check();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The pattern in brackets is taken from the same regional dates and not spelled out, so the
    // expected text follows whatever short pattern they hold.
    EXPECT_EQ(result.err,
              "rachowniki-cli: Plik stat.dat: data '99.99.2024' w wierszu 4 nie pasuje do formatu "
              "daty ustawień regionalnych (" +
                  rach::testing::TestDates("pl_PL").shortPattern() + ")\n");
}

TEST_F(CliCheck, TellsOfAWindowsUnsavedChanges) {
    rach::testing::WriteBytes(dir_.path() / "stat.dat", "");
    State state;
    state.startDirectory = dir_.path();
    state.players.push_back(
        Player_{"Ewa", "ewa", {Tour_{"A", EncodeDate(2024, 3, 5).value(), 1, {}}}});
    // An assertion, because without a written recovery file the warning expected below would have
    // no cause and the later failures would mislead.
    ASSERT_EQ(KeepRecovery(state, rach::testing::TestDates("pl_PL")), RecoveryKept::written);
    const CliRun result = Check();
    // The unsaved changes are a notice on the error stream and no failure: the status stays 0, and
    // Ewa, who is in the recovery file alone, is not counted.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "gracze: 0, turnieje: 0, partie: 0\n") << "stat.dat's counts";
    EXPECT_EQ(result.err, "Uwaga: plik " + PathForMessage(RecoveryPath(dir_.path())) +
                              " to niezapisane zmiany okna programu; uruchom Rachowniki w tym "
                              "folderze, aby je przywrócić albo odrzucić.\n");
}

// 3/5/2024 and 11/10/2025: every day reads as month/day and as day/month, each another day.
TEST_F(CliCheck, DatesThatReadBothWaysAreRefusedUntilAnOrderIsChosenThenItIsRemembered) {
    // Ewa has tournament A, whose date is followed directly by B, so A has no games, and B with
    // one game against X; hence the 2 and 1 counted once an order is chosen.
    rach::testing::WriteBytes(
        dir_.path() / "stat.dat",
        "Ewa\r\newa\r\n2 0 A\r\n3/5/2024\r\n1 1 B\r\n11/10/2025\r\n1 X\r\n1 1 2 3 ");
    // Neither locale may settle the order by itself, so the refusal is the same in both, Polish
    // wording included. RunCli is called directly because Check() is tied to the Polish
    // environment.
    for (const std::vector<std::string>& environment :
         {kPolish, std::vector<std::string>{"LC_ALL=en_US.UTF-8"}}) {
        const CliRun refused = RunCli({"check", "--start", dir_.text()}, environment);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        for (const char* named : {"można odczytać na dwa sposoby", "3/5/2024 to 5 marca 2024",
                                  "3/5/2024 to 3 maja 2024", "11/10/2025 to 11 października 2025",
                                  "--date-order mdy albo --date-order dmy"})
            EXPECT_NE(refused.err.find(named), std::string::npos) << refused.err;
    }
    // An unknown order and an order left out are mistakes in the command line, status 2, unlike
    // the refusal above, where the command was right and the data unclear.
    EXPECT_EQ(RunCli({"check", "--start", dir_.text(), "--date-order", "md"}, kPolish).status, 2);
    EXPECT_EQ(RunCli({"check", "--start", dir_.text(), "--date-order"}, kPolish).status, 2);

    const CliRun chosen = RunCli({"check", "--date-order", "dmy", "--start", dir_.text()}, kPolish);
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out, "gracze: 1, turnieje: 2, partie: 1\n");
    // This is the command and locale refused with status 1 above; what has changed since is the
    // choice made by the run before it.
    EXPECT_EQ(RunCli({"check", "--start", dir_.text()}, {"LC_ALL=en_US.UTF-8"}).status, 0)
        << "the choice is remembered in the folder";
}

TEST_F(CliCheck, WrongArgumentsExitWithTwo) {
    // Four kinds of misuse: no command, an unknown command, an option without its value, and an
    // argument that check does not take. They share status 2, which sets them apart from trouble
    // with the database, status 1.
    EXPECT_EQ(RunCli({}, kPolish).status, 2);
    EXPECT_EQ(RunCli({"frobnicate"}, kPolish).status, 2);
    EXPECT_EQ(RunCli({"check", "--start"}, kPolish).status, 2);
    EXPECT_EQ(RunCli({"check", "extra", "--start", dir_.text()}, kPolish).status, 2);
}

}  // namespace
}  // namespace rach
