/*
 * Runs the command line program as a child process and checks its exit status, its output and the
 * files it leaves. A test gets a start directory with a copy of the golden database from
 * FreshStart, then hands a string of arguments to RunCli. Pages are compared with the expected
 * ones after MaskGenerationDate has made the day of generation alike on both sides. The start
 * directories share one root named after the process id, which keeps programs running at the same
 * time apart.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

struct CliRun {
    // Stays -1 when the pipe cannot be opened and is -1 when the child ends by a signal, so it
    // equals no status a test expects.
    int status = -1;
    std::string output;  // standard output and error together
};

CliRun RunCli(const std::string& arguments) {
    // A shell reads this string, so paths and names with blanks must arrive quoted. The pipe
    // carries standard output only, hence the redirection of errors into it.
    const std::string command = std::string(RACHOWNIKI_CLI) + " " + arguments + " 2>&1";
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // Waits for the child and gives a wait status, not the exit code: on Linux an exit with 2
    // arrives as 512, which WEXITSTATUS turns back into 2.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line of info.html that holds the date of generation, which changes from day to day.
std::string MaskGenerationDate(std::string page) {
    const std::string label = "Wygenerowane dnia: ";
    const std::size_t begin = page.find(label);
    if (begin == std::string::npos) return page;
    const std::size_t end = page.find("<br>\r\n", begin);
    if (end == std::string::npos) return page;
    // The label and the line end stay, so they are still compared. A page without them is returned
    // unchanged, which lets the caller mask every page.
    return page.replace(begin + label.size(), end - begin - label.size(), "DATE");
}

// One directory for the whole test program, removed when it ends.
const fs::path& TestRoot() {
    struct Root {
        fs::path path =
            fs::temp_directory_path() / ("rachowniki_cli_generate_" + std::to_string(::getpid()));
        ~Root() {
            // With an error code remove_all reports failures without throwing a filesystem error,
            // which would end the program if it left a destructor.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Root root;
    return root.path;
}

fs::path FreshStart(const std::string& name) {
    const fs::path start = TestRoot() / name;
    fs::remove_all(start);
    fs::create_directories(start);
    fs::copy_file(rach::testing::Fixtures("site/pages") / "golden" / "stat.dat",
                  start / "stat.dat");
    return start;
}

// The shell takes everything between single quotes literally, so the text itself must not contain
// one.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

TEST(GenerateCommand, WritesThePagesOfThePlayerWithoutTouchingTheDatabase) {
    const fs::path start = FreshStart("one");
    const std::string before = ReadBytes(start / "stat.dat");
    // The time shows a rewrite even when the bytes written are the same.
    const auto time = fs::last_write_time(start / "stat.dat");
    const CliRun run = RunCli("generate --start " + Quote(start.string()) +
                              " --player 'Józef Ślązak-Źrebiec' --dir strona");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadBytes(start / "stat.dat"), before);
    EXPECT_EQ(fs::last_write_time(start / "stat.dat"), time);

    const fs::path expected = rach::testing::Fixtures("site/pages") / "golden" / "expected";
    // Walks the expected tree, so pages written beyond it do not fail the test.
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), expected);
        EXPECT_EQ(MaskGenerationDate(ReadBytes(start / "strona" / relative)),
                  MaskGenerationDate(ReadBytes(entry.path())))
            << relative;
    }
    EXPECT_TRUE(fs::is_regular_file(start / "strona/stats/tours.html"));
}

TEST(GenerateCommand, AllWritesEveryPlayerWithTournaments) {
    const fs::path start = FreshStart("all");
    const CliRun run = RunCli("generate --start " + Quote(start.string()) + " --all");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(start / "strona/players/AnnaZak.html"));
}

// Status 1 stands for a request that does not fit the database, such as an unknown player, and 2
// for arguments refused as such. The output must name the culprit.
TEST(GenerateCommand, FailuresAndWrongArguments) {
    const fs::path start = FreshStart("fail");
    const std::string at = "generate --start " + Quote(start.string());
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {at + " --player 'Józef Ślązak-Źrebiec' --dir inny", 1, "inny"},
        {at + " --player Nikt --dir strona", 1, "Nikt"},
        {at + " --player 'Józef Ślązak-Źrebiec'", 2, "--dir"},
        {at + " --all --player Nikt --dir x", 2, "--all"},
        {at + " --player 'Ж' --dir x", 2, "Ж"},
        {at + " --bogus", 2, "--bogus"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The cases share one start directory, so this single look at the end shows that none of them
    // left a file or directory behind.
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(start), fs::directory_iterator()),
              std::set<fs::path>{start / "stat.dat"});
}

TEST(GenerateCommand, UnwritableSiteRootFailsWithOneLineNamingIt) {
    const fs::path start = FreshStart("blocked");
    // A regular file takes the place of the site directory. The temporary stream closes at the end
    // of the statement, before the command runs.
    std::ofstream(start / "strona") << "a file";
    const CliRun run = RunCli("generate --start " + Quote(start.string()) +
                              " --player 'Józef Ślązak-Źrebiec' --dir strona");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find((start / "strona").string()), std::string::npos) << run.output;
    // The first line feed must be the last byte, which means exactly one line. Empty output would
    // give npos on both sides, but the check before has ruled it out.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

}  // namespace
