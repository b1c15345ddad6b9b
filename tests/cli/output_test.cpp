// What rachowniki-cli prints must reach its standard output: a full disk or a closed output
// is a failure with its reason, a reader that stops reading ends it quietly.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;

TEST(CliOutput, ThatCannotBeWrittenIsAFailureNamedOnStandardError) {
    // Through a shell, which can give the program a full device or no standard output at all.
    testing::ScratchDirectory dir_{"cli-output"};
    fs::copy_file(rach::testing::Fixtures("cli") / "import" / "stat.dat", dir_.path() / "stat.dat");
    const fs::path errors = dir_.path() / "bledy.txt";
    const auto runWithOutput = [&](const std::string& arguments, const std::string& output) {
        const std::string command = "'" RACHOWNIKI_CLI_PATH "' " + arguments + " " + output +
                                    " 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string start = "--start '" + dir_.text() + "'";
    const struct {
        std::string arguments;
        std::string output;
        const char* reason;
    } cases[] = {
        {"check " + start, ">/dev/full", "brak miejsca na dysku"},
        {"generate --all " + start, ">/dev/full", "brak miejsca na dysku"},
        {"--help", ">/dev/full", "brak miejsca na dysku"},
        {"help import", ">&-", "plik nie jest otwarty"},
        {"restore --list " + start, ">&-", "plik nie jest otwarty"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runWithOutput(c.arguments, c.output), 1) << c.arguments << " " << c.output;
        const std::string said = ReadBytes(errors);
        EXPECT_NE(
            said.find("nie można wypisać wyniku na standardowe wyjście: " + std::string(c.reason)),
            std::string::npos)
            << c.arguments << ": " << said;
    }
    // A reader that stops reading ends the program quietly.
    EXPECT_EQ(std::system(("'" RACHOWNIKI_CLI_PATH "' --help 2>'" + errors.string() +
                           "' | head -c 1 >/dev/null")
                              .c_str()),
              0);
    EXPECT_EQ(ReadBytes(errors), "");
}

}  // namespace
}  // namespace rach
