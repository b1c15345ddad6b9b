#pragma once
// Running rachowniki-cli as a user would: its own process, arguments as given (no shell), the
// environment of the tests with some variables set, standard input empty.

#include <string>
#include <vector>

namespace rach::testing {

struct CliRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs rachowniki-cli with these arguments; each "NAME=value" of environment is set for it (on
// top of the tests' own environment). Throws std::system_error when it cannot be started.
CliRun RunCli(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {});

// The command that starts rachowniki-cli: the program built beside the tests or, where the
// environment names one in RACHOWNIKI_TEST_WINDOWS_CLI, that Windows program under Wine (the
// Linux side then runs what Wine cannot, such as the servers).
std::vector<std::string> CliCommand();
// Whether that is the Windows program: tests of what Wine cannot do skip then.
bool RunsWindowsCli();

// The environment the command line tests run the program under.
inline const std::vector<std::string> kPolish = {"LC_ALL=pl_PL.UTF-8"};

}  // namespace rach::testing
