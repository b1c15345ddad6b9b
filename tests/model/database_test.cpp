/*
 * Checks that players, tournaments and games survive being written to stat.dat and read back, and
 * that damaged files and failed saves leave the old data in place. Records built in memory go
 * through FormatDatabase and ParseDatabase when only the text matters, or through SaveDatabase and
 * LoadDatabase with a State whose startDirectory is a scratch folder. ExamplePlayers and
 * kExampleFile are the same data in both forms, so a change to one needs the same change in the
 * other. What is read back equals what was written except for what the format drops: players
 * without tournaments, blanks around texts and the time of day.
 */
#include "model/database.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

// A DateTime counts in days, so the tests add whole numbers for later days, as in Day(2020, 1, 1)
// + t, and a fraction for a time of day.
DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

// The entries of a directory: after a save, stat.dat alone.
// The entries beside stat.dat, its earlier versions in kopie/ left out.
std::size_t EntryCount(const fs::path& directory) {
    return static_cast<std::size_t>(
        std::count_if(fs::directory_iterator(directory), fs::directory_iterator(),
                      [](const fs::directory_entry& entry) {
                          return entry.path().filename() != kCopiesFolderName;
                      }));
}

// The numbers stand in the order of a game's line in the file, and the opponent goes on the line
// before: G(1, "Adam Zet", 110, 350, 290) is written as "Adam Zet", a line end, then "1 110 350
// 290 ".
Game_ G(int round, std::string opponent, int opponentRank, int score, int opponentScore) {
    return Game_{.opponent = std::move(opponent),
                 .round = round,
                 .opponentRank = opponentRank,
                 .score = score,
                 .opponentScore = opponentScore};
}

// The two players of the file format's description: two tournaments (two games, none) and one.
Players ExamplePlayers() {
    Players players;
    Player_& ewa = players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
    ewa.tours.push_back(Tour_{"Turniej A",
                              Day(2024, 3, 5),
                              120,
                              {G(1, "Adam Zet", 110, 350, 290), G(2, "Ola Ygrek", 130, 280, 400)}});
    ewa.tours.push_back(Tour_{"Turniej B", Day(2024, 4, 12), 0, {}});
    Player_& jan = players.emplace_back(Player_{"Jan Zed", "jan", {}});
    jan.tours.push_back(Tour_{"Turniej C", Day(2024, 5, 1), 95, {G(1, "Ewa Iks", 120, 310, 305)}});
    return players;
}

// Lines do not match records, because a number is followed by a blank and not by a line end. "2 2
// Turniej A" is Ewa's tournament count, then the game count and name of the first one. "2 130 280
// 400 0 Turniej B" ends the second game of Turniej A and goes on with the game count 0 and name of
// the next tournament. "0 Jan Zed" is the rating of Turniej B, which has no games, followed at
// once by the next player's name.
const char* const kExampleFile =
    "Ewa Iks\r\n"
    "ewa\r\n"
    "2 2 Turniej A\r\n"
    "5.03.2024\r\n"
    "120 Adam Zet\r\n"
    "1 110 350 290 Ola Ygrek\r\n"
    "2 130 280 400 0 Turniej B\r\n"
    "12.04.2024\r\n"
    "0 Jan Zed\r\n"
    "jan\r\n"
    "1 1 Turniej C\r\n"
    "1.05.2024\r\n"
    "95 Ewa Iks\r\n"
    "1 120 310 305 ";

const RegionalDates& Polish() { return rach::testing::PolishTestDates(); }

TEST(Database, WritesTheExampleByteForByteAndReadsItBack) {
    ScratchDirectory dir;
    State state;
    state.startDirectory = dir.path();
    state.players = ExamplePlayers();
    state.players.push_back(Player_{"Bez Turniejów", "nic", {}});  // left out of the file
    SaveDatabase(state, Polish(), rach::testing::TestNow());
    // The bytes are compared as well as the records, since a change made alike to writing and
    // reading would pass a round trip and still make older files unreadable.
    EXPECT_EQ(ReadBytes(dir.path() / "stat.dat"), kExampleFile);

    State loaded;
    loaded.startDirectory = dir.path();
    LoadDatabase(loaded, Polish());
    EXPECT_EQ(loaded.players, ExamplePlayers());
}

TEST(Database, ReadsLfOnlyFilesAndToleratesBlankBytesAfterTheLastRecord) {
    std::string lf = kExampleFile;
    // Each pass erases the carriage return of the first pair left, so that pair no longer matches
    // and the loop ends when none remains.
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
    EXPECT_EQ(ParseDatabase(lf, Polish()), ExamplePlayers());
    // After the last game, blank bytes alone mean the end of the file. Any other text there begins
    // a new player, as the last case of DamagedFileStopsTheLoadNamingTheLine shows.
    EXPECT_EQ(ParseDatabase(std::string(kExampleFile) + "\r\n", Polish()), ExamplePlayers());
    EXPECT_EQ(ParseDatabase(std::string(kExampleFile) + " \r\n\r\n\t ", Polish()),
              ExamplePlayers());
}

TEST(Database, RoundTripKeepsEverythingButTrimmedBlanksAndEmptyPlayers) {
    Players players;
    // Windows-1250: "Łucja Źdźbło", "Święty Turniej", "Żaneta Ąę".
    Player_& a = players.emplace_back(Player_{"\xa3ucja \x8f\x64\x9f\x62\xb3o", "\xb3ucja", {}});
    // The name starts with digits and follows the counts on its line, "3 1 2024 Mistrzostwa", so
    // the reader must stop after two numbers. In the opponent's name the letter a is written as
    // \x61 because it is a hex digit and would otherwise be taken into the escape before it.
    a.tours.push_back(Tour_{
        "2024 Mistrzostwa", Day(2024, 1, 31), -15, {G(1, "\xaf\x61neta \xa5\xea", -3, 0, 0)}});
    a.tours.push_back(Tour_{"\x8cwi\xeaty Turniej", Day(2024, 1, 31), 0, {}});
    // Empty texts together with both ends of the 32-bit range. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int, even with a minus sign before it.
    a.tours.push_back(
        Tour_{"", Day(1999, 12, 31), 2147483647, {G(-2147483647 - 1, "", 1, 400, 1)}});
    players.push_back(Player_{"Nikt", "nikt", {}});
    Player_& b = players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
    b.tours.push_back(Tour_{"Turniej", Day(2030, 6, 1), 100, {G(3, "X", 1, 2, 3)}});
    // Same name and directory as the player before: the reader must keep two players and not join
    // them into one.
    Player_& twin = players.emplace_back(Player_{"Ewa Iks", "ewa", {}});
    twin.tours.push_back(Tour_{"Drugi", Day(2030, 6, 2), 101, {}});
    Player_& padded = players.emplace_back(Player_{"  Adam Zet \t", " adam ", {}});
    padded.tours.push_back(
        Tour_{" Otwarty ", Day(2024, 2, 29) + 0.6, 5, {G(1, "  Ola ", 1, 1, 1)}});

    Players expected = players;
    expected.erase(std::next(expected.begin()));  // the player without tournaments
    // The padded player is still last after the erase above. His blanks, the tab among them, are
    // gone after reading, while blanks inside a text stay.
    Player_& trimmed = expected.back();
    trimmed.name = "Adam Zet";
    trimmed.directory = "adam";
    trimmed.tours.front().name = "Otwarty";
    trimmed.tours.front().date = Day(2024, 2, 29);  // the time of day is not stored
    trimmed.tours.front().games.front().opponent = "Ola";

    EXPECT_EQ(ParseDatabase(FormatDatabase(players, Polish()), Polish()), expected);
}

TEST(Database, MissingOrEmptyFileIsAnEmptyDatabase) {
    ScratchDirectory dir;
    State state;
    state.startDirectory = dir.path();
    LoadDatabase(state, Polish());
    EXPECT_TRUE(state.players.empty());
    // A file of no bytes is a valid empty database, whereas one that ends after a player's name is
    // refused.
    WriteBytes(dir.path() / "stat.dat", "");
    LoadDatabase(state, Polish());
    EXPECT_TRUE(state.players.empty());
}

TEST(Database, DamagedFileStopsTheLoadNamingTheLine) {
    struct Case {
        std::string bytes;
        std::size_t line;
        const char* reason;
    };
    const Case cases[] = {
        {"Ewa\r\newa\r\nx Turniej\r\n", 3, "oczekiwano liczby"},
        {"Ewa\r\newa\r\n-", 3, "oczekiwano liczby"},
        {"Ewa\r\newa\r\n99999999999 ", 3, "liczba poza zakresem 32 bitów"},
        {"Ewa\r\newa\r\n1 -2147483649 T\r\n", 3, "liczba poza zakresem 32 bitów"},
        {"Ewa\r\newa\r\n1 1 T\r\n5.03.2024\r\n100 Adam\r\n1 2 3 ", 6, "oczekiwano liczby"},
        {"Ewa\r\newa\r\n1 1 T\r\n5.03.2024\r\n100 Adam\r\n", 6, "oczekiwano liczby"},
        {"Ewa\r\n", 2, "plik urywa się w środku wiersza"},
        {std::string(kExampleFile) + "Jan\r\njan\r\n", 16, "oczekiwano liczby, a plik"},
    };
    for (const Case& c : cases) {
        const std::string& bytes = c.bytes;
        try {
            ParseDatabase(bytes, Polish());
            ADD_FAILURE() << "accepted: " << bytes;
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.line(), c.line) << bytes;
            // The reason is only the beginning of the message's text after the line number, so a
            // case can give as much of it as it needs to tell one refusal from another.
            EXPECT_NE(std::string(error.what())
                          .find("wierszu " + std::to_string(c.line) + ": " + c.reason),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(Database, DamagedOrUnreadableFileLeavesStateAndFileAlone) {
    ScratchDirectory dir;
    WriteBytes(dir.path() / "stat.dat", "Ewa\r\newa\r\nx");
    State state;
    state.startDirectory = dir.path();
    state.players.push_back(Player_{"Ktoś", "k", {}});
    EXPECT_THROW(LoadDatabase(state, Polish()), DatabaseError);
    // The load may replace the players only once the whole file has been read; the one put in
    // beforehand must still be there after the refusal.
    EXPECT_EQ(state.players.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.path() / "stat.dat"), "Ewa\r\newa\r\nx");

    ScratchDirectory other;
    // A directory named stat.dat exists but cannot be read as a file. It must not pass for a
    // missing file, which would load as an empty database.
    fs::create_directory(other.path() / "stat.dat");
    State dirState;
    dirState.startDirectory = other.path();
    try {
        LoadDatabase(dirState, Polish());
        ADD_FAILURE() << "a directory was read as stat.dat";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Nie można odczytać pliku"), std::string::npos)
            << error.what();
    }
}

TEST(Database, SaveThatFailsPartWayLeavesTheOldFileUnchanged) {
    ScratchDirectory dir;
    const std::string old = kExampleFile;
    WriteBytes(dir.path() / "stat.dat", old);

    State state;
    state.startDirectory = dir.path();
    Player_& big = state.players.emplace_back(Player_{"Du\xbfy", "duzy", {}});
    // 200 tournaments of 50 games make 10,000 games, far more than the 4,096 bytes the child below
    // may write.
    for (int t = 0; t < 200; ++t) {
        Tour_& tour = big.tours.emplace_back(
            Tour_{"Turniej " + std::to_string(t), Day(2020, 1, 1) + t, t, {}});
        for (int g = 0; g < 50; ++g)
            tour.games.push_back(G(g + 1, "Przeciwnik " + std::to_string(g), 100, 300, 200));
    }

    // A child with a small file size limit: the write stops with EFBIG, like a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write return an error,
        // which SaveDatabase can then turn into a FileError.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone, so the parent can still write the whole file at the
        // end of the test.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveDatabase(state, Polish(), rach::testing::TestNow());
        } catch (const FileError& error) {
            const bool namesFile = std::string(error.what()).find("stat.dat") != std::string::npos;
            // The child leaves through _exit, which runs no destructors and no exit handlers: the
            // scratch directory and the test run belong to the parent. The exit code is its only
            // report.
            _exit(namesFile ? 10 : 11);
        }
        _exit(12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to read, so this must hold before the code is
    // compared.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 10)
        << "10: error naming the file, 11: error without it, 12: no error";
    EXPECT_EQ(ReadBytes(dir.path() / "stat.dat"), old);
    // One entry is stat.dat itself; a second would be what the failed save had written so far.
    EXPECT_EQ(EntryCount(dir.path()), 1u) << "the temporary file was left behind";

    // Without the limit the same save replaces the file.
    SaveDatabase(state, Polish(), rach::testing::TestNow());
    EXPECT_EQ(ReadBytes(dir.path() / "stat.dat"), FormatDatabase(state.players, Polish()));
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(Database, SaveIntoAMissingDirectoryFailsWithTheReason) {
    State state;
    // The save must not create the missing directory but fail with a message that contains its
    // path, so the user can see which folder is meant.
    state.startDirectory = "/nonexistent-rachowniki-dir";
    state.players = ExamplePlayers();
    try {
        SaveDatabase(state, Polish(), rach::testing::TestNow());
        ADD_FAILURE() << "saved into a missing directory";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("nonexistent-rachowniki-dir"), std::string::npos)
            << error.what();
    }
}

TEST(Database, ReadsALargeFileAcrossChunks) {
    // Names longer than the read chunk and many records cross every chunk boundary.
    Players players;
    Player_& p = players.emplace_back(Player_{std::string(3'000'000, 'a'), "d", {}});
    for (int t = 0; t < 300; ++t) {
        Tour_& tour =
            p.tours.emplace_back(Tour_{"T" + std::to_string(t), Day(2001, 1, 1) + t, t, {}});
        // The product g * t gives names from "Przeciwnik 0" to "Przeciwnik 29601", many of them
        // repeated, and -g puts negative numbers into the file too.
        for (int g = 0; g < 100; ++g)
            tour.games.push_back(G(g, "Przeciwnik " + std::to_string(g * t), g, t, -g));
    }
    ScratchDirectory dir;
    State state;
    state.startDirectory = dir.path();
    state.players = players;
    SaveDatabase(state, Polish(), rach::testing::TestNow());
    State loaded;
    loaded.startDirectory = dir.path();
    LoadDatabase(loaded, Polish());
    EXPECT_EQ(loaded.players, players);
}

TEST(Database, SaveWritesTheFormattedBytesAcrossItsPieces) {
    // The save cuts the file into pieces made on several threads: between players, between one
    // player's tournaments, next to players without tournaments and tournaments without games.
    Players players = rach::testing::MakePlayers(
        {.players = 60, .toursPerPlayer = 40, .gamesPerTour = 25, .opponentPool = 300, .seed = 3});
    int i = 0;
    // Inserting before player must leave the iterator on the same player, and i counts only the 60
    // original ones. Those numbered 0, 7, 14 up to 56, nine in all, get an empty player in front
    // of them and a tournament without games at each end of their own.
    for (auto player = players.begin(); player != players.end(); ++player, ++i) {
        if (i % 7 != 0) continue;
        players.insert(player, Player_{"Bez turniejów " + std::to_string(i), "b", {}});
        player->tours.push_back(Tour_{"Pusty", Day(2010, 1, 1) + i, 0, {}});
        player->tours.push_front(Tour_{"Pusty na początku", Day(2011, 1, 1) + i, 0, {}});
    }
    players.emplace_back(Player_{"Jeden wielki", "w", {}})
        .tours.emplace_back(Tour_{"Maraton", Day(2012, 5, 5), 150, {}});
    // All 70,000 games belong to one tournament, so this long stretch of the file has no boundary
    // between players or tournaments where it could be cut.
    for (int g = 0; g < 70'000; ++g)
        players.back().tours.back().games.push_back(
            G(g, "Rywal " + std::to_string(g % 97), 1, 2, 3));

    ScratchDirectory dir;
    State state;
    state.startDirectory = dir.path();
    state.players = players;
    SaveDatabase(state, Polish(), rach::testing::TestNow());
    const std::string saved = ReadBytes(dir.path() / "stat.dat");
    const std::string formatted = FormatDatabase(players, Polish());
    // Compared whole: a printed difference of megabytes would take longer than the test.
    const auto [differs, expected] =
        std::mismatch(saved.begin(), saved.end(), formatted.begin(), formatted.end());
    // The comparison stops at the end of the shorter text, so both ends must be reached: a saved
    // file that is only the beginning of the expected bytes fails here.
    EXPECT_TRUE(differs == saved.end() && expected == formatted.end())
        << "first difference at byte " << differs - saved.begin() << " of " << saved.size()
        << " and " << formatted.size();

    // The same pieces, given one by one (the window digests them), join to the same bytes.
    std::string joined;
    // The bytes are appended during the call, so no view is kept after it. The result is right
    // only if the pieces come in file order and one at a time, as nothing here guards the string.
    FormatDatabaseInPieces(state, Polish(), [&](std::string_view bytes) { joined += bytes; });
    EXPECT_TRUE(joined == formatted) << joined.size() << " bytes joined, " << formatted.size();
}

}  // namespace
}  // namespace rach
