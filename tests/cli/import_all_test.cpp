// rachowniki-cli import-all: one listing for five players, three of whose names it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "model/database.h"
#include "platform/database_lock.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::CliRun;
using testing::ReadBytes;

// The result is unwrapped without a check, so callers must give a day that exists in the calendar.
DateTime Day(int year, int month, int day) { return EncodeDate(year, month, day).value(); }

Tour_ Tour(const std::string& name, DateTime date, int rank, Games games = {}) {
    return Tour_{name, date, rank, std::move(games)};
}

// Jan Kowalski twice (two directories), a player the listing does not name, and tournaments
// before, after and on the listing's day.
Players ClubPlayers() {
    // Every tournament starts with this same game, whose opponent does not occur in the listing. A
    // tournament that still has it was left alone, and one that was replaced has lost it.
    const Game_ old{.opponent = "Stary Rywal",
                    .round = 1,
                    .opponentRank = 100,
                    .score = 300,
                    .opponentScore = 200};
    return {
        {"Adam Zet",
         "adam",
         {Tour("Luty", Day(2024, 3, 1), 110, {old}), Tour("Kwiecien", Day(2024, 4, 2), 0, {old})}},
        {"Ewa Iks", "ewa", {Tour("Inny", Day(2024, 3, 10), 0, {old})}},
        {"Jan Kowalski", "jan", {Tour("Puchar", Day(2024, 3, 10), 99, {old})}},
        {"Jan Kowalski", "jan2", {Tour("Luty", Day(2024, 2, 1), 0, {old})}},
        {"Ola Ygrek", "ola", {Tour("Luty", Day(2024, 2, 1), 0, {old})}},
    };
}

// Dash-line sections: Adam Zet (two games, one line that cannot be read), Ewa Iks, a name of
// nobody in the database and Jan Kowalski; a second section of Adam Zet does not count.
const std::string kListing =
    "Puchar Wiosny\n\n"
    "1 Adam Zet 120\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 5 2 Ewa Iks 130 W 350:290\n"
    "2 7 1 Jan Kowalski 145 P 300:310\n"
    "3 7 1 Jan Kowalski xyz P 300:310\n\n"
    "2 Ewa Iks 130\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 5 1 Adam Zet 120 P 290:350\n\n"
    "3 Nikt Taki 100\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 5 1 Adam Zet 120 P 290:350\n\n"
    "4 Jan Kowalski 145\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 7 2 Adam Zet 120 W 310:300\n\n"
    "5 Adam Zet 999\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 1 1 Ktos Inny 100 W 1:0\n\n";

// Each test starts from ClubPlayers() saved as stat.dat with kListing beside it, runs the program
// through ImportAll(), and then looks at the database either as raw bytes, to show that nothing
// was written, or through Saved(), to compare the players.
class ImportAllCli : public ::testing::Test {
protected:
    void SetUp() override {
        testing::WriteBytes(database(), FormatDatabase(ClubPlayers(), dates_));
        testing::WriteBytes(listing(), kListing);
    }

    fs::path database() const { return dir_.path() / "stat.dat"; }
    fs::path listing() const { return dir_.path() / "wyniki.txt"; }

    CliRun ImportAll(const Args& args) const {
        Args arguments = {"import-all", "--start", dir_.text()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return testing::RunCli(arguments, testing::kPolish);
    }

    // Reads the file anew at each call, so it shows what the program has really saved. The dates
    // must be parsed with the same dates_ that SetUp() wrote them with.
    Players Saved() const { return ParseDatabase(ReadBytes(database()), dates_); }

    const RegionalDates dates_ = testing::TestDates("pl_PL");
    testing::ScratchDirectory dir_{"import-all"};
};

// Reaches an element by stepping from the beginning, so the container needs no operator[]. The
// index counts from 0 and is not checked: it must be less than the size. For a const container the
// reference returned is const too.
template <typename List>
auto& Nth(List& list, std::size_t index) {
    return *std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
}

TEST_F(ImportAllCli, EveryPlayerWithASectionGetsTheTournamentPlacedByDate) {
    const CliRun run = ImportAll({"--name", "Puchar", "--date", "10.03.2024", listing().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Four players have a section: 2 + 1 + 1 + 1 = 5 games. The line with xyz for a rating is the
    // one skipped. Jan Kowalski in jan already has a Puchar on that day, so 3 of the 4 are to be
    // changed, but his game still counts in the total. Ola Ygrek has no section and gets no line.
    EXPECT_EQ(run.out,
              "Adam Zet, adam: dodano; partie 2, pominięte wiersze 1\n"
              "Ewa Iks, ewa: dodano; partie 1, pominięte wiersze 0\n"
              "Jan Kowalski, jan: już jest, bez zmian; partie 1, pominięte wiersze 0\n"
              "Jan Kowalski, jan2: dodano; partie 1, pominięte wiersze 0\n"
              "razem: gracze 4, do zmiany 3; partie 5, pominięte wiersze 1\n");

    // Begins as the database was and is edited for three players, so the final comparison also
    // proves that the other two, jan and ola, kept everything.
    Players expected = ClubPlayers();
    // The rating 120 comes from the heading of Adam's first section, not the 999 of the second.
    // The line "1 5 2 Ewa Iks 130 W 350:290" gives round 1, the opponent's rating 130 and the
    // score 350 to 290, the player's own points first.
    const Tour_ adam = Tour("Puchar", Day(2024, 3, 10), 120,
                            {{.opponent = "Ewa Iks",
                              .round = 1,
                              .opponentRank = 130,
                              .score = 350,
                              .opponentScore = 290},
                             {.opponent = "Jan Kowalski",
                              .round = 2,
                              .opponentRank = 145,
                              .score = 300,
                              .opponentScore = 310}});
    Tours& adamTours = Nth(expected, 0).tours;
    // 10 March falls between his tournaments of 1 March and 2 April, so the new one goes second.
    adamTours.insert(std::next(adamTours.begin()), adam);
    // After the tournament of the same day, as "Dodaj turniej" places it.
    Nth(expected, 1)
        .tours.push_back(Tour("Puchar", Day(2024, 3, 10), 130,
                              {{.opponent = "Adam Zet",
                                .round = 1,
                                .opponentRank = 120,
                                .score = 290,
                                .opponentScore = 350}}));
    // Index 3 is jan2, whose one tournament is of 1 February, so the new one comes last. Index 2
    // is left out on purpose: without --replace he keeps his rating of 99 and his old game.
    Nth(expected, 3)
        .tours.push_back(Tour("Puchar", Day(2024, 3, 10), 145,
                              {{.opponent = "Adam Zet",
                                .round = 1,
                                .opponentRank = 120,
                                .score = 310,
                                .opponentScore = 300}}));
    EXPECT_EQ(Saved(), expected);
}

TEST_F(ImportAllCli, ReplaceGivesTheExistingTournamentTheGamesAndTheRating) {
    // The date is the same day as 10.03.2024, written with the month's name and a two-digit year.
    // It has to match, since the name and the date together identify the tournament to replace.
    const CliRun run =
        ImportAll({"--replace", "--name", "Puchar", "--date", "10 marca 24", listing().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Jan Kowalski, jan: zastąpiono; partie 1"), std::string::npos)
        << run.out;
    const Players saved = Saved();
    const Player_& jan = Nth(saved, 2);
    // One tournament, not two: it was replaced in place. An ASSERT, because front() on an empty
    // list would be undefined behaviour.
    ASSERT_EQ(jan.tours.size(), 1u);
    EXPECT_EQ(jan.tours.front(), Tour("Puchar", Day(2024, 3, 10), 145,
                                      {{.opponent = "Adam Zet",
                                        .round = 1,
                                        .opponentRank = 120,
                                        .score = 310,
                                        .opponentScore = 300}}));
}

TEST_F(ImportAllCli, ADryRunPrintsTheSameAndSavesNothing) {
    const std::string before = ReadBytes(database());
    const Args args = {"--name", "Puchar", "--date", "10.03.2024", listing().string()};
    Args dry = args;
    dry.insert(dry.begin(), "--dry-run");
    // The dry run must come first. After a real import the tournaments would already be there, and
    // the two outputs would differ for that reason alone.
    const CliRun shown = ImportAll(dry);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(ReadBytes(database()), before);
    EXPECT_EQ(ImportAll(args).out, shown.out);
}

TEST_F(ImportAllCli, FailuresChangeNothing) {
    const std::string nobody = (dir_.path() / "nikt.txt").string();
    const std::size_t nikt = kListing.find("3 Nikt");
    // Cuts out the third section, from its heading up to the next one, which leaves a listing
    // whose single player is not in the database.
    testing::WriteBytes(nobody, kListing.substr(nikt, kListing.find("4 Jan") - nikt));
    const std::string unreadable = (dir_.path() / "zle.txt").string();
    // Keeps Adam's heading and dash line but gives him just the line with xyz for a rating, so a
    // player of the database has a section without one readable game.
    testing::WriteBytes(unreadable, kListing.substr(0, kListing.find("1 5 2 Ewa")) +
                                        "3 7 1 Jan Kowalski xyz P 300:310\n\n");
    const std::string good = listing().string();
    // Status 1 means that the arguments were understood but the listing was of no use, status 2
    // that the arguments themselves were wrong, down to a day such as 31 February. The message is
    // a piece of the expected error text.
    const struct {
        Args args;
        int status;
        const char* message;
    } cases[] = {
        {{"--name", "Puchar", "--date", "10.03.2024", nobody}, 1, "żadnego gracza z bazy"},
        {{"--name", "Puchar", "--date", "10.03.2024", unreadable}, 1, "nie można odczytać"},
        {{"--name", "Puchar", "--date", "10.03.2024", good + ".brak"}, 1, "wyniki.txt.brak"},
        {{"--name", "Ж", "--date", "10.03.2024", good}, 2, "Windows-1250"},
        {{"--name", "", "--date", "10.03.2024", good}, 2, "--name"},
        {{"--name", "Puchar", "--date", "31.02.2024", good}, 2, "--date"},
        {{"--name", "Puchar", "--date", "10.03.2024"}, 2, "brak pliku"},
        {{"--date", "10.03.2024", good}, 2, "brak --name"},
    };
    const std::string before = ReadBytes(database());
    for (const auto& c : cases) {
        const CliRun run = ImportAll(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
        // Compared after each case, so the one that changed the file is named in the failure.
        EXPECT_EQ(ReadBytes(database()), before) << shown;
    }
}

TEST_F(ImportAllCli, ALockedOrDamagedDatabaseStopsEverything) {
    const Args args = {"--name", "Puchar", "--date", "10.03.2024", listing().string()};
    {
        // The braces end the life of this lock before the second half. Were it still held, that
        // run would fail because of the lock and the damaged file would not be tested at all.
        const DatabaseLock held(DatabasePath(dir_.path()));
        const std::string before = ReadBytes(database());
        const CliRun run = ImportAll(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("jest używany przez inny program"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(database()), before);
    }
    // The new player's record breaks off at an x where the other records have a number. The
    // players before it are still readable, but the program must not save them, as that would drop
    // the damaged rest.
    const std::string damaged = ReadBytes(database()) + "Nowy Gracz\r\nnowy\r\nx\r\n";
    testing::WriteBytes(database(), damaged);
    const CliRun run = ImportAll(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(database()), damaged);
}

}  // namespace
}  // namespace rach
