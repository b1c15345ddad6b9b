// rachowniki-cli --help, -h, help COMMAND and --version: what they print and their statuses.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "support/cli_run.h"

namespace rach {
namespace {

using rach::testing::CliRun;
using rach::testing::kPolish;
using rach::testing::RunCli;

TEST(CliHelp, HelpAndVersionGoToStandardOutputWithStatusZero) {
    struct Case {
        std::vector<std::string> args;
        std::string shown;  // a text the output holds
    };
    // Each text is a piece of the help that the arguments should select, and it is searched for
    // anywhere in the output, so the wording around it may change freely. The version line
    // includes its line end, so nothing may follow the number on that line.
    const Case cases[] = {
        {{"--help"}, "rachowniki-cli import-all [--start KATALOG] --name NAZWA_TURNIEJU"},
        {{"-h"}, "stan wyjścia: 0 powodzenie"},
        {{"help"}, "rachowniki-cli help [POLECENIE]"},
        {{"help", "import-all"}, "1 maja 2026"},
        {{"help", "generate"}, "Rachowniki gracza NAZWA: KATALOG"},
        {{"check", "--help"}, "gracze: P, turnieje: T, partie: G"},
        {{"--version"}, std::string("rachowniki-cli (Rachowniki) ") + ProgramVersion() + "\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args, kPolish);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, 0) << shown;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << shown << "\n" << run.out;
        EXPECT_EQ(run.err, "") << shown;
    }
    // A command's help shows its own usage, not the others'.
    const CliRun check = RunCli({"help", "check"}, kPolish);
    EXPECT_NE(check.out.find("rachowniki-cli check "), std::string::npos) << check.out;
    // Without this check, printing the usage of all the commands for every request would pass.
    EXPECT_EQ(check.out.find("rachowniki-cli generate"), std::string::npos) << check.out;
}

TEST(CliHelp, TheUsageEndsNamingTheGuideWhereThisSystemHasIt) {
    // Windows has no manual pages: there the guide beside the program.
    const bool windows = std::string_view(RACHOWNIKI_CLI_PATH).ends_with(".exe");
    // The suffix of the tested program's path decides, so the expected text follows the program
    // that is run.
    const std::string guide =
        windows ? "podrecznik\\podrecznik.html w folderze programu" : "man rachowniki-cli";
    const CliRun run = RunCli({"--help"}, kPolish);
    // The text compared includes the full stop and the line end, so this sentence has to be the
    // very last thing printed.
    EXPECT_TRUE(run.out.ends_with(
        "Więcej o poleceniu: rachowniki-cli help POLECENIE; podręcznik: " + guide + ".\n"))
        << run.out;
}

// The same help text that goes to standard output when asked for goes to standard error here. An
// argument too many after --version counts as wrong usage, just as an unknown command does, also
// when it is the one help is asked about.
TEST(CliHelp, UnknownCommandsExitWithTwoAndTheUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frobnicate"}, {"help", "frobnicate"}, {"--version", "x"}}) {
        const CliRun run = RunCli(args, kPolish);
        const std::string shown = ::testing::PrintToString(args);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_NE(run.err.find("użycie:"), std::string::npos) << shown << "\n" << run.err;
    }
}

}  // namespace
}  // namespace rach
