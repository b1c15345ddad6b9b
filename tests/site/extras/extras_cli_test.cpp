// rachowniki-cli generate --extras: the section beside the classic site, for one player or all.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "extras_fixture.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::FilesUnder;
using testing::ReadBytes;

// Runs the CLI through the shell and returns its exit code, or -1 when the pipe can't be opened or
// the process didn't exit normally. Standard error is merged into the text, so error messages can
// be checked too. Arguments reach the shell as they are, so callers must quote names and paths
// holding spaces.
int RunCli(const std::string& arguments, std::string* output = nullptr) {
    const std::string command = std::string(RACHOWNIKI_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    // Read to the end before pclose, or a child with much output could be cut off while still
    // writing.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The copied stat.dat is the input the golden pages are compared against, so both must change
// together.
fs::path FreshStart(const std::string& name) {
    const fs::path start = testing::FreshDirectory(name);
    fs::copy_file(fs::path(RACHOWNIKI_TEST_DATA) / "golden" / "stat.dat", start / "stat.dat");
    return start;
}

TEST(GenerateExtras, OnePlayerOrAllGetTheSectionAsTheGoldenPagesHaveIt) {
    const fs::path expected = fs::path(RACHOWNIKI_TEST_DATA) / "golden" / "expected";
    for (const std::string selection :
         {"--player 'Łucja Ćwik' --dir strona --extras", "--extras --all"}) {
        // Each selection starts again from its own call to FreshStart, since both are expected to
        // fill the same strona directory.
        const fs::path start = FreshStart("cli");
        std::string output;
        ASSERT_EQ(RunCli("generate --start '" + start.string() + "' " + selection, &output), 0)
            << output;
        // The loop runs over the golden files, so a generated file without a golden counterpart
        // does not fail here.
        for (const std::string& file : FilesUnder(expected))
            EXPECT_EQ(ReadBytes(start / "strona" / file), ReadBytes(expected / file)) << file;
        EXPECT_NE(
            ReadBytes(start / "strona" / "frames" / "leftindex.html").find("Wykresy i bilanse"),
            std::string::npos);
    }
}

TEST(GenerateExtras, WithoutTheSwitchNoSectionAndARepeatedSwitchIsWrong) {
    const fs::path start = FreshStart("plain");
    ASSERT_EQ(RunCli("generate --start '" + start.string() + "' --all"), 0);
    EXPECT_TRUE(fs::is_regular_file(start / "strona" / "index.html"));
    EXPECT_FALSE(fs::exists(start / "strona" / "extras"));
    std::string output;
    EXPECT_EQ(RunCli("generate --start '" + start.string() + "' --all --extras --extras", &output),
              2);
    EXPECT_NE(output.find("--extras podano dwa razy"), std::string::npos) << output;
    EXPECT_NE(output.find("--all [--extras]"), std::string::npos) << output;
}

}  // namespace
}  // namespace rach::site
