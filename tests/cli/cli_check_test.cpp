/*
 * Runs the built program through the shell and compares its exit status and its printed text with
 * fixed expectations. The fixture makes a fresh temporary directory for each test, which the test
 * can fill through SaveDatabase or with raw bytes, or leave empty, before it is passed as the
 * start directory. The directory and its contents are removed when the test ends.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/database.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
};

// Runs the program with its standard error joined to its output.
Result RunCli(const std::string& arguments) {
    const std::string command = std::string("'") + RACHOWNIKI_CLI + "' " + arguments + " 2>&1";
    Result result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    const int status = pclose(pipe);
    // pclose returns a wait status, so the exit code has to be taken out of it. An end by signal
    // becomes -1, like a failed popen, and no test expects that value.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CliCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "rachowniki-cli-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Start() const { return "--start '" + dir_.string() + "'"; }
    fs::path dir_;
};

TEST_F(CliCheck, CountsWhatTheProgramWrote) {
    State state;
    state.startDirectory = dir_.string();
    const DateTime day = EncodeDate(2024, 3, 5).value();
    Player_& ewa = state.players.emplace_back(Player_{"Ewa", "ewa", {}});
    // Ewa has two games in A and none in B, Jan one in C: 2 + 1 = 3 tournaments and 2 + 0 + 1 = 3
    // games. A tournament without games still counts.
    ewa.tours.push_back(Tour_{"A", day, 1, {Game_{1, "X", 1, 2, 3}, Game_{2, "Y", 1, 2, 3}}});
    ewa.tours.push_back(Tour_{"B", day, 1, {}});
    Player_& jan = state.players.emplace_back(Player_{"Jan", "jan", {}});
    jan.tours.push_back(Tour_{"C", day, 1, {Game_{1, "Ewa", 1, 2, 3}}});
    SaveDatabase(state, rach::testing::TestDates("pl_PL"));

    const Result result = RunCli("check " + Start());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "players 2, tournaments 3, games 3\n");
}

TEST_F(CliCheck, ReportsAnEmptyStartAndADamagedFile) {
    Result result = RunCli("check " + Start());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "players 0, tournaments 0, games 0\n");

    std::ofstream(dir_ / "stat.dat", std::ios::binary) << "Ewa\r\newa\r\n1 0 T\r\n99.99.2024\r\n0 ";
    result = RunCli("check " + Start());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "rachowniki-cli: Plik stat.dat jest uszkodzony w wierszu 4: '99.99.2024' is not a "
              "valid date and time\n");
}

TEST_F(CliCheck, WrongArgumentsExitWithTwo) {
    EXPECT_EQ(RunCli("").status, 2);
    EXPECT_EQ(RunCli("frobnicate").status, 2);
    EXPECT_EQ(RunCli("check --start").status, 2);
    EXPECT_EQ(RunCli("check extra " + Start()).status, 2);
}

}  // namespace
}  // namespace rach
