// rachowniki-cli generate on the golden player of the page tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

// The input stat.dat and the tree expected/ lie side by side here. The tests copy the first into a
// scratch directory and just read the second, so a run of the program cannot alter what later runs
// are compared with.
const fs::path kGolden = rach::testing::Fixtures("site/pages") / "golden";

// The line of info.html that holds the date of generation, which changes from day to day.
std::string MaskGenerationDate(std::string page) {
    // Cuts out the text between the label and the line's end and puts DATE there, so that pages
    // made on different days compare equal. A page without the label, or without the line end
    // after it, comes back as it was, which lets the caller mask every file of the tree without
    // asking which one it is.
    const std::string label = "Wygenerowane dnia: ";
    const std::size_t begin = page.find(label);
    if (begin == std::string::npos) return page;
    const std::size_t end = page.find("<br>\r\n", begin);
    if (end == std::string::npos) return page;
    // The label itself stays, so its length counts in both the start and the length. With the
    // label of 19 characters at 100 and the line end at 130, the 11 characters from 119 on are
    // replaced.
    return page.replace(begin + label.size(), end - begin - label.size(), "DATE");
}

// A start directory holding the golden stat.dat.
class GenerateCommand : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test begins with its own
    // scratch directory and an unused copy of the database.
    void SetUp() override { fs::copy_file(kGolden / "stat.dat", start_.path() / "stat.dat"); }

    // rachowniki-cli generate --start <the start directory> with these arguments.
    CliRun Generate(const std::vector<std::string>& args) const {
        // The start directory goes in before the caller's arguments, so a test can pass an
        // incomplete or contradictory set of options and still be sure which directory the program
        // works in.
        std::vector<std::string> arguments = {"generate", "--start", start_.text()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return rach::testing::RunCli(arguments, rach::testing::kPolish);
    }

    rach::testing::ScratchDirectory start_{"generate"};
    // Declared after start_ because members are initialised in the order of their declaration and
    // this one reads start_.
    const fs::path start = start_.path();
};

// The order of the steps matters: the first run fills the folder, the second must find every page
// unchanged, and the comparison with the golden tree comes last, on the files that both runs have
// left.
TEST_F(GenerateCommand, WritesThePagesOfThePlayerWithoutTouchingTheDatabase) {
    const std::string before = ReadBytes(start / "stat.dat");
    // The bytes alone would not show a database rewritten with the same content; its modification
    // time, compared after both runs, does.
    const auto time = fs::last_write_time(start / "stat.dat");
    const CliRun run = Generate({"--player", "Józef Ślązak-Źrebiec", "--dir", "strona"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Folders are passed over and each regular file adds one, so the number expected in the
    // program's summary follows from what is on disk and needs no change here when the site gains
    // a page.
    std::size_t pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(start / "strona"))
        pages += entry.is_regular_file();
    EXPECT_EQ(run.out, "Rachowniki gracza Józef Ślązak-Źrebiec: strona\nstrony: zapisane " +
                           std::to_string(pages) + ", bez zmian 0\n");
    EXPECT_EQ(ReadBytes(start / "stat.dat"), before);
    // Again on the same day: every page is as it was, so none is written.
    const auto pageTime = fs::last_write_time(start / "strona" / "index.html");
    const CliRun again = Generate({"--player", "Józef Ślązak-Źrebiec", "--dir", "strona"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out,
              "Rachowniki gracza Józef Ślązak-Źrebiec: strona\nstrony: zapisane 0, "
              "bez zmian " +
                  std::to_string(pages) + "\n");
    // One page stands for the rest here: the summary says that nothing was written, and the
    // unchanged time of the start page confirms it on disk.
    EXPECT_EQ(fs::last_write_time(start / "strona" / "index.html"), pageTime);
    EXPECT_EQ(fs::last_write_time(start / "stat.dat"), time);

    const fs::path expected = kGolden / "expected";
    // The walk goes over the expected tree, so each file in it must exist in the generated site
    // with the same bytes, the date apart. A generated page with no counterpart there does not
    // fail the test.
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), expected);
        EXPECT_EQ(MaskGenerationDate(ReadBytes(start / "strona" / relative)),
                  MaskGenerationDate(ReadBytes(entry.path())))
            << relative;
    }
    EXPECT_TRUE(fs::is_regular_file(start / "strona/stats/tours.html"));
}

TEST_F(GenerateCommand, AllWritesEveryPlayerWithTournaments) {
    // No directory is given on the command line, so the folder strona that the next check looks
    // into has to come from the player's record in stat.dat.
    const CliRun run = Generate({"--all"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(start / "strona/players/AnnaZak.html"));
}

TEST_F(GenerateCommand, FailuresAndWrongArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 1 is for a well-formed request that the database cannot meet, status 2 for wrong
    // arguments. The first case has the right name with another directory: a player is found by
    // both together. The letter Ж gives 2, not 1, because the database's Windows-1250 code page
    // has no such letter, so no player could bear that name.
    const Case cases[] = {
        {{"--player", "Józef Ślązak-Źrebiec", "--dir", "inny"}, 1, "inny"},
        {{"--player", "Nikt", "--dir", "strona"}, 1, "Nikt"},
        {{"--player", "Józef Ślązak-Źrebiec"}, 2, "--dir"},
        {{"--all", "--player", "Nikt", "--dir", "x"}, 2, "--all"},
        {{"--player", "Ж", "--dir", "x"}, 2, "Ж"},
        {{"--bogus"}, 2, "--bogus"},
    };
    for (const Case& c : cases) {
        const std::string arguments = testing::PrintToString(c.arguments);
        const CliRun run = Generate(c.arguments);
        EXPECT_EQ(run.status, c.status) << arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << arguments << "\n" << run.err;
    }
    // One check after the loop covers all the cases, since a folder left by any of them would
    // still be there. Sets are compared because a directory is listed in no particular order.
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(start), fs::directory_iterator()),
              std::set<fs::path>{start / "stat.dat"});
}

TEST_F(GenerateCommand, UnwritableSiteRootFailsWithOneLineNamingIt) {
    // An ordinary file with the name of the site root keeps the program from creating the folder.
    rach::testing::WriteBytes(start / "strona", "a file");
    const CliRun run = Generate({"--player", "Józef Ślązak-Źrebiec", "--dir", "strona"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find((start / "strona").string()), std::string::npos) << run.err;
    // The first line end must be the last character, which means exactly one line. An empty text
    // would pass as well, because npos equals size() - 1 for size 0, so the search for the path
    // just before is what shows that there is a message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace

TEST(GenerateAll, PlayersSharingASiteFolderAreReportedAndTheRestGenerated) {
    rach::testing::ScratchDirectory scratch{"generate-shared"};
    const fs::path start = scratch.path();
    // Each of the three has a tournament, so --all would write a site for each. The first two
    // directories differ in the case of one letter and count as the same folder even where the
    // file system tells them apart.
    rach::testing::WriteBytes(start / "stat.dat",
                              "Ala Kot\r\nWyniki\r\n1 0 Open\r\n5.03.2024\r\n0 "
                              "Jan Nowak\r\nwyniki\r\n1 0 Liga\r\n6.03.2024\r\n0 "
                              "Ewa Iks\r\newa\r\n1 0 Puchar\r\n7.03.2024\r\n0 ");
    const CliRun run = rach::testing::RunCli({"generate", "--start", scratch.text(), "--all"},
                                             rach::testing::kPolish);
    // The status is 1 although Ewa Iks gets her site: one refused pair makes the whole run a
    // failure without stopping the others.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("\"Ala Kot\" z katalogiem \"Wyniki\" i \"Jan Nowak\" z katalogiem "
                           "\"wyniki\" mają ten sam folder"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(start / "ewa" / "index.html"));
    // Neither player of the pair wins. Both spellings are looked for because on a case-sensitive
    // file system they would be two folders.
    EXPECT_FALSE(fs::exists(start / "Wyniki"));
    EXPECT_FALSE(fs::exists(start / "wyniki"));
}

TEST(GenerateAll, APlayerWhoseSiteLiesInAnothersSiteFoldersIsLeftOutWithIt) {
    // x/players/index.html would be both the opponents' index of one and the start page of the
    // other; x/jan is merely in x's folder.
    rach::testing::ScratchDirectory scratch{"generate-nested"};
    const fs::path start = scratch.path();
    rach::testing::WriteBytes(start / "stat.dat",
                              "Ala Kot\r\nx\r\n1 0 Open\r\n5.03.2024\r\n0 "
                              "Jan Nowak\r\nx/players\r\n1 0 Liga\r\n6.03.2024\r\n0 "
                              "Ewa Iks\r\nx/jan\r\n1 0 Puchar\r\n7.03.2024\r\n0 ");
    CliRun run = rach::testing::RunCli({"generate", "--start", scratch.text(), "--all"},
                                       rach::testing::kPolish);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("\"Ala Kot\" z katalogiem \"x\" i \"Jan Nowak\" z katalogiem "
                           "\"x/players\" mają rachowniki jedne w folderach rachowników drugiego"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(start / "x" / "jan" / "index.html"));
    // The folder x itself exists by now, as the parent of x/jan, so the checks look for the start
    // pages and not for the folders.
    EXPECT_FALSE(fs::exists(start / "x" / "index.html"));
    EXPECT_FALSE(fs::exists(start / "x" / "players" / "index.html"));

    // Asking for one player of the pair must fail too, which means that the program compares the
    // chosen player with the others in the database and not just with what is on disk, where no
    // site of the pair exists.
    run = rach::testing::RunCli(
        {"generate", "--start", scratch.text(), "--player", "Ala Kot", "--dir", "x"},
        rach::testing::kPolish);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("w folderach rachowników drugiego"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(start / "x" / "index.html"));
}

// Two players with tournaments in one folder, and one without tournaments in a third one's.
constexpr const char* kSharingPlayers =
    "Ala Kot\r\nWyniki\r\n1 0 Open\r\n5.03.2024\r\n0 "
    "Jan Nowak\r\nwyniki\r\n1 0 Liga\r\n6.03.2024\r\n0 "
    "Ewa Iks\r\newa\r\n1 0 Puchar\r\n7.03.2024\r\n0 "
    "Olek Bez\r\nEWA.\\\r\n0 ";

TEST(GenerateOne, APlayerWhomAllLeavesOutForASharedFolderIsReportedAndNotGenerated) {
    struct Case {
        const char* player;
        const char* directory;
        int status;
        const char* pair;  // the pair told, empty for none
    };
    const Case cases[] = {
        {"Jan Nowak", "wyniki", 1,
         "gracze \"Ala Kot\" z katalogiem \"Wyniki\" i \"Jan Nowak\" z katalogiem \"wyniki\" "
         "mają ten sam folder na rachowniki; rachowniki nie zostały utworzone"},
        {"Ala Kot", "Wyniki", 1, "\"Ala Kot\" z katalogiem \"Wyniki\" i \"Jan Nowak\""},
        // Without tournaments Olek is no site --all writes, so Ewa's is generated by both ...
        {"Ewa Iks", "ewa", 0, ""},
        // ... but his own would replace hers.
        {"Olek Bez", "EWA.\\", 1, "\"Ewa Iks\" z katalogiem \"ewa\" i \"Olek Bez\""},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that a site generated for one player can neither
        // satisfy nor spoil the checks of the next.
        rach::testing::ScratchDirectory scratch{"generate-one-shared"};
        const fs::path start = scratch.path();
        rach::testing::WriteBytes(start / "stat.dat", kSharingPlayers);
        const CliRun run = rach::testing::RunCli(
            {"generate", "--start", scratch.text(), "--player", c.player, "--dir", c.directory},
            rach::testing::kPolish);
        EXPECT_EQ(run.status, c.status) << c.player << "\n" << run.err;
        // The case that succeeds leaves a site in the directory, so it has to skip the checks
        // below, which demand that nothing but stat.dat is there.
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(fs::is_regular_file(start / "ewa" / "index.html"));
            continue;
        }
        EXPECT_NE(run.err.find(c.pair), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(start), fs::directory_iterator()),
                  std::set<fs::path>{start / "stat.dat"})
            << c.player << ": nothing generated";
    }
}

TEST(GenerateAll, TheClubPageNamesPlayersLeftOutForASharedFolderWithoutALink) {
    rach::testing::ScratchDirectory scratch{"generate-club-shared"};
    const fs::path start = scratch.path();
    rach::testing::WriteBytes(start / "stat.dat", kSharingPlayers);
    const CliRun run = rach::testing::RunCli(
        {"generate", "--start", scratch.text(), "--all", "--club"}, rach::testing::kPolish);
    // The pair sharing a folder makes the status 1, yet the club page is still written and
    // announced.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Strona klubu: klub/index.html"), std::string::npos) << run.out;
    const std::string page = rach::testing::ReadBytes(start / "klub" / "index.html");
    // Members are members, but their folder holds no site of theirs.
    for (const char* skipped : {">Ala Kot<", ">Jan Nowak<"})
        EXPECT_NE(page.find(skipped), std::string::npos) << skipped;
    // A link to either folder would lead to a page that was not generated. Ewa Iks below is the
    // counterexample: her site exists, so her name is a link, relative to the folder klub.
    EXPECT_EQ(page.find("../Wyniki/"), std::string::npos);
    EXPECT_EQ(page.find("../wyniki/"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"../ewa/index.html\">Ewa Iks</a>"), std::string::npos) << page;
}
