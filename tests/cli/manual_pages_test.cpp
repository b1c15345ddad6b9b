// The manual pages, Polish and English, against the usage rachowniki-cli prints: each page's
// synopsis names every command and every option the usage names.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/cli_run.h"
#include "support/file_bytes.h"

namespace rach {
namespace {

using rach::testing::RunCli;

struct Names {
    std::set<std::string> commands;  // "check", "import-all", "--version", ...
    std::set<std::string> options;   // "--start", "--dry-run", ...
};

// The words after "rachowniki-cli" on its lines, and every option on them.
Names NamesOfSynopsis(const std::string& text) {
    Names names;
    static const std::regex command(R"(rachowniki-cli ([-a-z]+))");
    static const std::regex option(R"(--[a-z][-a-z]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), command);
         it != std::sregex_iterator(); ++it)
        names.commands.insert((*it)[1]);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        names.options.insert((*it)[0]);
    return names;
}

// The usage lines of --help, up to the lines that explain them.
std::string Usage() {
    const std::string help = RunCli({"--help"}, rach::testing::kPolish).out;
    return help.substr(0, help.find("\nKATALOG:"));
}

// The page's section after its name, as man shows it: "\-" is "-", font changes go.
std::string SynopsisOf(const std::string& page) {
    const std::size_t name = page.find("\n.SH ");
    const std::size_t begin = page.find("\n.SH ", name + 1);
    const std::size_t end = page.find("\n.SH ", begin + 1);
    std::string synopsis = page.substr(begin, end - begin);
    synopsis = std::regex_replace(synopsis, std::regex(R"(\\-)"), "-");
    synopsis = std::regex_replace(synopsis, std::regex(R"(\\f[BIRP])"), "");
    // One request per line: the command and its first option stand on separate lines.
    return std::regex_replace(synopsis, std::regex(R"(\n\.[A-Z]+ ?)"), " ");
}

TEST(CliManualPages, BothPagesNameEveryCommandAndOptionOfTheUsage) {
    const Names usage = NamesOfSynopsis(Usage());
    ASSERT_TRUE(usage.commands.contains("where") && usage.options.contains("--club")) << Usage();
    for (const char* file : {"rachowniki-cli.1", "rachowniki-cli.en.1"}) {
        SCOPED_TRACE(file);
        const Names page = NamesOfSynopsis(SynopsisOf(
            rach::testing::ReadBytes(std::filesystem::path(RACHOWNIKI_MAN_PAGES) / file)));
        for (const std::string& command : usage.commands)
            EXPECT_TRUE(page.commands.contains(command)) << command;
        for (const std::string& option : usage.options)
            EXPECT_TRUE(page.options.contains(option)) << option;
    }
}

}  // namespace
}  // namespace rach
