/*
 * Generates player sites into scratch directories and checks the files read back from disk. The
 * player comes either from the fixture's stat.dat by way of ParseDatabase or is built in the test,
 * mostly by OnePlayer with a single game. Page tests pass it to GenerateFrames and
 * GeneratePlayersPages with a SiteWriter for the start directory and the player's directory; tests
 * of the whole run call GenerateSite through GenerationError, which turns a FileError into text.
 * The tests share one root directory, and each works in a named subdirectory that FreshDirectory
 * empties first, so none depends on files left by another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/date_time.h"
#include "model/database.h"
#include "model/walkover.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/site_writer.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;

// The fixture player and the pages made of it.
const fs::path kGolden = rach::testing::Fixtures("site/pages") / "golden";

// One directory for the whole test program, removed when it ends.
const fs::path& TestRoot() {
    // Made at the first call and kept until the program exits, so the returned reference stays
    // valid through all tests.
    static const ScratchDirectory root("site-pages");
    return root.path();
}

// A fresh directory under TestRoot, emptied first.
fs::path FreshDirectory(const std::string& name) {
    const fs::path path = TestRoot() / name;
    // Needed where a name is used again: "escape" is asked for once per opponent name, and the
    // page of the round before would make three files where two are expected.
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Directories are passed over, so an empty one goes unnoticed. generic_string writes "/" on every
// platform, which lets names such as "players/index.html" be compared with literals and between
// two trees.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

Player_ GoldenPlayer(const RegionalDates& dates) {
    Players players = ParseDatabase(ReadBytes(kGolden / "stat.dat"), dates);
    EXPECT_EQ(players.size(), 1u);
    return players.front();
}

TEST(GeneratedPages, MatchTheExpectedBytes) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = GoldenPlayer(dates);
    const fs::path start = FreshDirectory("golden");
    const SiteWriter writer(start.string(), player.directory);
    // The info page prints this date, so it has to be the one that the expected pages carry.
    GenerateFrames(writer, player, dates, EncodeDate(2024, 10, 15).value());
    GeneratePlayersPages(writer, player, dates);

    const fs::path expected = kGolden / "expected";
    const fs::path site = start / "strona";
    const std::set<std::string> files = FilesUnder(expected);
    EXPECT_EQ(FilesUnder(site), files);
    for (const std::string& file : files)
        EXPECT_EQ(ReadBytes(site / file), ReadBytes(expected / file)) << file;
}

TEST(GeneratedPages, PlayerWithoutTournaments) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player;
    player.name = "Ewa";
    player.directory = "ewa";
    const fs::path start = FreshDirectory("empty");
    const SiteWriter writer(start.string(), player.directory);
    GenerateFrames(writer, player, dates, EncodeDate(2024, 1, 2).value());
    GeneratePlayersPages(writer, player, dates);
    const std::string info = ReadBytes(start / "ewa/frames/info.html");
    // With no tournaments the closing tag follows the heading directly. \xb1 is ą in ISO-8859-2,
    // the charset the pages declare.
    EXPECT_NE(info.find("Wygenerowane dnia: 2 stycznia 2024<br>\r\nObejmuj\xb1 turnieje:<br>\r\n"
                        "</center>\r\n"),
              std::string::npos)
        << info;
    EXPECT_EQ(
        ReadBytes(start / "ewa/players/index.html"),
        "<html>\r\n<head>\r\n<meta http-equiv=\"content-type\" content=\"text/html; "
        "charset=iso-8859-2\">\r\n<title>Rachowniki - Ewa</title>\r\n</head>\r\n<body "
        "bgcolor=\"#D0E090\" text=\"#000000\" link=\"#004400\" alink=\"#00DD00\" "
        "vlink=\"#008800\">\r\n<center>\r\n<br><a href=\"../frames/leftindex.html\">Powr\xf3t</a>"
        "<br>\r\n</center>\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(FilesUnder(start / "ewa/players"), std::set<std::string>{"index.html"});
}

TEST(GeneratedPages, RegenerationKeepsOtherFilesAndReplacesPages) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Player_ player = GoldenPlayer(dates);
    const fs::path start = FreshDirectory("again");
    const SiteWriter writer(start.string(), player.directory);
    GenerateFrames(writer, player, dates, EncodeDate(2024, 10, 15).value());
    GeneratePlayersPages(writer, player, dates);
    // Not the page of any opponent in the fixture, so generating again must neither replace nor
    // delete it.
    rach::testing::WriteBytes(start / "strona/players/Gone.html", "old");
    // A page that the fixture does produce: the planted bytes must give way to exactly the golden
    // page.
    rach::testing::WriteBytes(start / "strona/players/Madonna.html",
                              "a much longer page that must be cut");
    GeneratePlayersPages(writer, player, dates);
    EXPECT_EQ(ReadBytes(start / "strona/players/Gone.html"), "old");
    EXPECT_EQ(ReadBytes(start / "strona/players/Madonna.html"),
              ReadBytes(kGolden / "expected/players/Madonna.html"));
}

// 300:200 is an ordinary game, not the 400:1 of a walkover. Directory and opponent are CP1250
// bytes, and a backslash in the directory separates levels.
Player_ OnePlayer(const std::string& directory, const std::string& opponent) {
    Player_ player;
    player.name = "Gracz";
    player.directory = directory;
    Tour_& tour = player.tours.emplace_back();
    tour.name = "T";
    tour.date = EncodeDate(2024, 5, 1).value();
    Game_& game = tour.games.emplace_back();
    game.round = 1;
    game.opponent = opponent;
    game.opponentRank = 100;
    game.score = 300;
    game.opponentScore = 200;
    return player;
}

TEST(GeneratedPages, OpponentNamesNeverLeaveThePlayersDirectory) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    for (const std::string opponent : {"../../x", "a/b", "..\\..\\y", "/etc/z", ".. .."}) {
        const fs::path start = FreshDirectory("escape");
        const Player_ player = OnePlayer("site", opponent);
        const SiteWriter writer(start.string(), player.directory);
        GenerateFrames(writer, player, dates, EncodeDate(2024, 5, 2).value());
        GeneratePlayersPages(writer, player, dates);
        // Two files: index.html and the one opponent's page. Separators in the name become "_", as
        // in "../../x" to ".._.._x.html", so nothing lands in a subdirectory.
        const std::set<std::string> players = FilesUnder(start / "site/players");
        ASSERT_EQ(players.size(), 2u) << opponent;
        for (const std::string& file : players)
            EXPECT_EQ(file.find('/'), std::string::npos) << opponent << " -> " << file;
        // Nothing beside the site root.
        std::set<std::string> top;
        // Lists start itself and nothing deeper: "../../x" taken as a path from site/players would
        // end up at start/x, right here.
        for (const auto& entry : fs::directory_iterator(start))
            top.insert(entry.path().filename().string());
        EXPECT_EQ(top, std::set<std::string>{"site"}) << opponent;
    }
}

TEST(GeneratedPages, PolishDirectoryNameIsUtf8OnDisk) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const fs::path start = FreshDirectory("polish");
    // 0x9c is ś in CP1250. On disk the name must be U+015B and not the raw byte, which is why the
    // check below goes through u8path.
    const Player_ player = OnePlayer("wyniki\\\x9c\x77iat", "Jan Nowak");  // wyniki\świat
    fs::create_directory(start / "wyniki");
    const SiteWriter writer(start.string(), player.directory);
    GenerateFrames(writer, player, dates, EncodeDate(2024, 5, 2).value());
    EXPECT_TRUE(fs::is_regular_file(start / "wyniki" / fs::u8path(u8"\u015bwiat") / "index.html"));
}

// The message of a failed generation, or "" when nothing failed.
std::string GenerationError(const std::string& start, const Player_& player) {
    // Only a FileError becomes text; any other exception passes through and fails the calling
    // test. The text is copied into the returned string, because what() points into the exception,
    // which is gone after the handler.
    try {
        GenerateSite(start, player, rach::testing::TestDates("pl_PL"),
                     EncodeDate(2024, 5, 2).value());
    } catch (const FileError& error) {
        return error.what();
    }
    return "";
}

// No directory can be made where a file already has the name. The run must end with an error,
// leave the file's bytes alone and add nothing beside it.
TEST(GenerateSite, SiteRootThatIsAFileIsReportedWithItsPath) {
    const fs::path start = FreshDirectory("rootfile");
    rach::testing::WriteBytes(start / "site", "not a directory");
    const std::string message = GenerationError(start.string(), OnePlayer("site", "Jan Nowak"));
    EXPECT_NE(message.find((start / "site").string()), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(start / "site"), "not a directory");
    EXPECT_EQ(FilesUnder(start), std::set<std::string>{"site"});
}

TEST(GenerateSite, MissingParentsOfTheSiteRootAreMade) {
    const fs::path start = FreshDirectory("noparent");
    EXPECT_EQ(GenerationError(start.string(), OnePlayer("a\\b", "Jan Nowak")), "");
    EXPECT_TRUE(fs::is_regular_file(start / "a" / "b" / "index.html"));
}

TEST(GenerateSite, PageThatCannotBeWrittenIsReportedWithItsPath) {
    const fs::path start = FreshDirectory("blocked");
    // A directory where the opponent's page belongs.
    fs::create_directories(start / "site/players/JanNowak.html");
    const std::string message = GenerationError(start.string(), OnePlayer("site", "Jan Nowak"));
    // make_preferred turns the "/" of the literal into the platform's separator, the form expected
    // in the message.
    EXPECT_NE(message.find((start / "site/players/JanNowak.html").make_preferred().string()),
              std::string::npos)
        << message;
    // The pages before it were written whole.
    EXPECT_TRUE(fs::is_regular_file(start / "site/players/index.html"));
}

TEST(GenerateSite, WritesTheWholeTree) {
    const fs::path start = FreshDirectory("whole");
    // Fatal, and compared with "", so that a failed run prints its message instead of a row of
    // missing pages.
    ASSERT_EQ(GenerationError(start.string(), OnePlayer("site", "Jan Nowak")), "");
    const std::set<std::string> files = FilesUnder(start / "site");
    // Checks presence only: further files in the tree are allowed.
    for (const char* page : {"index.html", "frames/top.html", "frames/bottom.html",
                             "frames/leftindex.html", "frames/info.html", "players/index.html",
                             "players/JanNowak.html", "stats/index.html", "stats/tours.html"})
        EXPECT_EQ(files.count(page), 1u) << page;
}

}  // namespace
}  // namespace rach::site

namespace rach::site {
namespace {

TEST(GeneratedPages, AnOpponentCalledIndexKeepsTheIndex) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const fs::path start = FreshDirectory("index");
    const Player_ player = OnePlayer("site", "index");
    const SiteWriter writer(start.string(), player.directory);
    GenerateFrames(writer, player, dates, EncodeDate(2024, 5, 2).value());
    GeneratePlayersPages(writer, player, dates);
    const std::string index = ReadBytes(start / "site/players/index.html");
    // The link goes to index_.html while the text shown stays "index". Under the plain name, the
    // opponent's page and the index would be one file, and one would overwrite the other.
    EXPECT_NE(index.find("<a href=\"index_.html\" target=\"right\">index</a><br>"),
              std::string::npos)
        << index;
    EXPECT_NE(ReadBytes(start / "site/players/index_.html").find("<h2>Gracz - index</h2>"),
              std::string::npos);
}

}  // namespace
}  // namespace rach::site
