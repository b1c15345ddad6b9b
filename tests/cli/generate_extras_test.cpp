// rachowniki-cli generate --extras: "Wykresy i bilanse" beside the classic site, for one player
// or for all, gone again when generated without it; --club: the club page.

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
using rach::testing::CliRun;
using rach::testing::ReadBytes;

// Holds both the input, stat.dat, and the pages it must give, below expected.
const fs::path kGolden = rach::testing::Fixtures("site/extras") / "golden";

class GenerateExtras : public testing::Test {
protected:
    void SetUp() override { fs::copy_file(kGolden / "stat.dat", start_.path() / "stat.dat"); }

    CliRun Generate(const std::vector<std::string>& args) const {
        std::vector<std::string> arguments = {"generate", "--start", start_.text()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return rach::testing::RunCli(arguments, rach::testing::kPolish);
    }
    // The folder the golden player has in the database. With --all the program takes it from
    // there, so it is the same site root as with --dir strona.
    fs::path Site() const { return start_.path() / "strona"; }

    rach::testing::ScratchDirectory start_{"cli-extras"};
};

TEST_F(GenerateExtras, OnePlayerGetsTheSectionAsTheGoldenPagesHaveIt) {
    const CliRun run = Generate({"--player", "Łucja Ćwik", "--dir", "strona", "--extras"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The walk goes over the expected pages and looks up each one in the site. Pages the site has
    // beyond these are not compared, so the menu's link to the section is checked separately
    // below.
    for (const auto& entry : fs::recursive_directory_iterator(kGolden / "expected")) {
        if (!entry.is_regular_file()) continue;
        const fs::path file = fs::relative(entry.path(), kGolden / "expected");
        EXPECT_EQ(ReadBytes(Site() / file), ReadBytes(entry.path())) << file;
    }
    EXPECT_NE(ReadBytes(Site() / "frames" / "leftindex.html").find("Wykresy i bilanse"),
              std::string::npos);
}

TEST_F(GenerateExtras, AllPlayersGetItTooAndWithoutTheSwitchNobody) {
    ASSERT_EQ(Generate({"--all"}).status, 0);
    // Shows that the run did write a site, so the absence of extras is not just that of an empty
    // run.
    EXPECT_TRUE(fs::is_regular_file(Site() / "index.html"));
    EXPECT_FALSE(fs::exists(Site() / "extras"));
    const CliRun run = Generate({"--extras", "--all"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(Site() / "extras" / "rywale.html"));
    // The order of the three runs matters: this one finds the extras folder written by the run
    // before and has to remove it, not merely leave it unwritten.
    ASSERT_EQ(Generate({"--all"}).status, 0);
    EXPECT_FALSE(fs::exists(Site() / "extras"));
}

TEST_F(GenerateExtras, ClubWritesTheClubPageUnderTheStartDirectoryOnlyWithAll) {
    const CliRun run = Generate({"--all", "--club"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The start and the end of the output are checked around the number of pages written, which is
    // left open. Nothing can be unchanged, as the start directory held no site before.
    EXPECT_TRUE(run.out.starts_with("Rachowniki gracza Łucja Ćwik: strona\nstrony: zapisane "))
        << run.out;
    EXPECT_TRUE(run.out.ends_with(", bez zmian 0\nStrona klubu: klub/index.html\n")) << run.out;
    const std::string page = ReadBytes(start_.path() / "klub" / "index.html");
    EXPECT_NE(page.find("<a href=\"../strona/index.html\">Łucja Ćwik</a>"), std::string::npos)
        << page;
    EXPECT_TRUE(fs::is_regular_file(start_.path() / "klub" / "style.css"));
    // The club page does not bring the extras with it; they need their own switch.
    EXPECT_FALSE(fs::exists(Site() / "extras"));

    // One player alone is no club: the switch is refused as a wrong argument, and the usage is
    // shown with the reason.
    const CliRun alone = Generate({"--player", "Łucja Ćwik", "--dir", "strona", "--club"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--club tylko z --all"), std::string::npos) << alone.err;
    EXPECT_NE(alone.err.find("--all [--extras] [--club]"), std::string::npos) << alone.err;
}

TEST_F(GenerateExtras, ARepeatedSwitchIsWrongAndTheUsageShowsIt) {
    const CliRun run = Generate({"--all", "--extras", "--extras"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--extras podano dwa razy"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--all [--extras]"), std::string::npos) << run.err;
    // The arguments are refused before any page is written, although --all by itself would have
    // been valid.
    EXPECT_FALSE(fs::exists(Site()));
}

}  // namespace
