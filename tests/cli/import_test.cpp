// rachowniki-cli import on a small database and the dash-line listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;

// Holds stat.dat as it is before the import and, in expected/, as it should be afterwards.
const fs::path kFixtures = rach::testing::Fixtures("cli") / "import";
const std::string kListing = (rach::testing::Fixtures("import") / "dash_line.txt").string();

class ImportCli : public testing::Test {
protected:
    void SetUp() override { fs::copy_file(kFixtures / "stat.dat", start_.path() / "stat.dat"); }

    // Exit status of rachowniki-cli import with these arguments; its standard error in errors_.
    int Import(const std::vector<std::string>& args) {
        std::vector<std::string> arguments = {"import", "--start", start_.text()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        const rach::testing::CliRun run = rach::testing::RunCli(arguments, rach::testing::kPolish);
        // Both texts are overwritten by every call, so they have to be checked before the next
        // Import().
        errors_ = run.err;
        output_ = run.out;
        return run.status;
    }

    rach::testing::ScratchDirectory start_{"import"};
    std::string errors_;
    std::string output_;
};

TEST_F(ImportCli, ReplacesTheGamesOfTheTournamentAndSetsItsRating) {
    // The first "Jan Kowalski" has another directory; the second one's second tournament
    // takes the listing's games and rating.
    ASSERT_EQ(Import({"--player", "Jan Kowalski", "--dir", "jan", "--tour", "2", kListing}), 0)
        << errors_;
    EXPECT_EQ(output_, "partie: 4, pominięte wiersze: 3\n");
    // The whole file is compared byte for byte, so the test also fails if the other Jan Kowalski
    // or any other tournament is touched.
    EXPECT_EQ(ReadBytes(start_.path() / "stat.dat"), ReadBytes(kFixtures / "expected/stat.dat"));
}

TEST_F(ImportCli, ALastLineWithoutALineEndIsCountedAndNamed) {
    const fs::path listing = start_.path() / "lista.txt";
    rach::testing::WriteBytes(listing, "1 Jan Kowalski 145\nx\n\n" + std::string(62, '-') +
                                           "\n1 2 3 Ewa Iks 100 W 350:300\n"
                                           "2 2 3 Ola Ygrek 100 W 350:30");
    ASSERT_EQ(Import({"--player", "Jan Kowalski", "--dir", "jan", "--tour", "2", listing.string()}),
              0)
        << errors_;
    EXPECT_EQ(output_, "partie: 1, pominięte wiersze: 1\n");
    EXPECT_NE(errors_.find("Ostatni wiersz pliku (6) nie kończy się znakiem końca wiersza"),
              std::string::npos)
        << errors_;
}

TEST_F(ImportCli, FailuresLeaveTheDatabaseAsItWas) {
    const std::string missing = (rach::testing::Fixtures("import") / "missing.txt").string();
    // Tournaments are numbered from 1. So 0 is a wrong argument and gives 2, while 3 is a proper
    // number for which this player has no tournament and gives 1. The missing --tour and the
    // missing file are wrong usage as well.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--player", "Ewa Iks", "--dir", "ewa", "--tour", "1", kListing}, 1},  // no section
        {{"--player", "Jan Kowalski", "--dir", "jan", "--tour", "1", missing}, 1},
        {{"--player", "Jan Kowalski", "--dir", "nikt", "--tour", "1", kListing}, 1},
        {{"--player", "Nikt", "--dir", "jan", "--tour", "1", kListing}, 1},
        {{"--player", "Jan Kowalski", "--dir", "jan", "--tour", "3", kListing}, 1},
        {{"--player", "Jan Kowalski", "--dir", "jan", "--tour", "0", kListing}, 2},
        {{"--player", "Jan Kowalski", "--dir", "jan", kListing}, 2},
        {{"--player", "Jan Kowalski", "--dir", "jan", "--tour", "1"}, 2},
    };
    const std::string before = ReadBytes(start_.path() / "stat.dat");
    for (const auto& c : cases) {
        const std::string args = testing::PrintToString(c.args);
        EXPECT_EQ(Import(c.args), c.status) << args;
        // Searching backwards from position 0 can match just at the very beginning, so this
        // demands that the message opens with the program's name.
        EXPECT_EQ(errors_.rfind("rachowniki-cli: ", 0), 0u) << args << ": " << errors_;
        EXPECT_EQ(ReadBytes(start_.path() / "stat.dat"), before) << args;
    }
}

}  // namespace
