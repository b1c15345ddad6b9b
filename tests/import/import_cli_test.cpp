// rachowniki-cli import on a small database and the dash-line listing.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// The trailing slash lets tests append a file name or a subpath such as "cli/stat.dat" directly.
const std::string kFixtures = std::string(RACHOWNIKI_TEST_DATA) + "/fixtures/";

// Uses EXPECT because gtest's ASSERT macros can't return out of a function with a result. A failed
// read marks the test as failed, and the caller goes on with whatever bytes holds.
std::string Read(const fs::path& path) {
    std::string bytes, error;
    EXPECT_EQ(rach::ReadWholeFile(path, bytes, error), rach::ReadStatus::ok) << path << error;
    return bytes;
}

class ImportCli : public testing::Test {
protected:
    // Each test works on its own copy of the database, since import writes to it and the fixture
    // has to stay as it is. The random suffix keeps tests running at the same time apart.
    void SetUp() override {
        start_ = fs::temp_directory_path() /
                 ("rachowniki-import-" + std::to_string(std::random_device{}()));
        fs::create_directories(start_);
        fs::copy_file(kFixtures + "cli/stat.dat", start_ / "stat.dat");
    }
    void TearDown() override { fs::remove_all(start_); }

    // Exit status of rachowniki-cli import with these arguments; its standard error in errors_.
    int Import(const std::string& args) {
        // args is pasted in as shell text, so callers put single quotes around names and paths
        // that hold spaces. "2>" empties the errors file at each run, so errors_ holds the last
        // run only.
        const std::string command = std::string("'") + RACHOWNIKI_CLI + "' import --start '" +
                                    start_.string() + "' " + args + " >/dev/null 2>'" +
                                    (start_ / "errors").string() + "'";
        const int status = std::system(command.c_str());
        errors_ = Read(start_ / "errors");
        // std::system gives a wait status, not an exit code. A program ended by a signal has no
        // exit code and yields -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path start_;
    std::string errors_;
};

TEST_F(ImportCli, ReplacesTheGamesOfTheTournamentAndSetsItsRating) {
    // The first "Jan Kowalski" has another directory; the second one's second tournament
    // takes the listing's games and rating.
    ASSERT_EQ(Import("--player 'Jan Kowalski' --dir jan --tour 2 '" + kFixtures + "dash_line.txt'"),
              0)
        << errors_;
    EXPECT_EQ(Read(start_ / "stat.dat"), Read(kFixtures + "cli/stat_after_import.dat"));
}

TEST_F(ImportCli, FailuresLeaveTheDatabaseAsItWas) {
    const std::string listing = "'" + kFixtures + "dash_line.txt'";
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"--player 'Ewa Iks' --dir ewa --tour 1 " + listing, 1},  // no section of hers
        {"--player 'Jan Kowalski' --dir jan --tour 1 '" + kFixtures + "missing.txt'", 1},
        {"--player 'Jan Kowalski' --dir nikt --tour 1 " + listing, 1},
        {"--player 'Nikt' --dir jan --tour 1 " + listing, 1},
        {"--player 'Jan Kowalski' --dir jan --tour 3 " + listing, 1},
        {"--player 'Jan Kowalski' --dir jan --tour 0 " + listing, 2},
        {"--player 'Jan Kowalski' --dir jan " + listing, 2},
        {"--player 'Jan Kowalski' --dir jan --tour 1", 2},
    };
    // All cases share this one directory, so each run has to leave the bytes read here untouched
    // for the next one to start from the same database.
    const std::string before = Read(start_ / "stat.dat");
    for (const auto& c : cases) {
        EXPECT_EQ(Import(c.args), c.status) << c.args;
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(errors_.rfind("rachowniki-cli: ", 0), 0u) << c.args << ": " << errors_;
        EXPECT_EQ(Read(start_ / "stat.dat"), before) << c.args;
    }
}

}  // namespace
