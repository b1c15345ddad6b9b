// A large stat.dat is read in parts at once: whatever the bytes, the records, their counts and
// the refusals (line and message) are those of reading it from its first byte to its last.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/database_reader.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

const RegionalDates& Polish() { return testing::PolishTestDates(); }

// The records read, and their counts and dates' format or the refusal.
struct Outcome {
    std::string records;
    std::string summary;
    std::size_t partsTaken = 0;
};

Outcome Read(const std::function<DatabaseRead()>& read) {
    try {
        const DatabaseRead result = read();
        return {FormatDatabase(result.players, Polish(), result.dateFormat),
                std::to_string(result.counts.players) + " " + std::to_string(result.counts.tours) +
                    " " + std::to_string(result.counts.games) + " " +
                    (result.dateFormat ? std::string(1, result.dateFormat->separator) : "-"),
                result.partsTaken};
    } catch (const DatabaseError& error) {
        return {"", std::to_string(error.line()) + ": " + error.what()};
    }
}

class DatabaseParts : public ::testing::Test {
protected:
    testing::ScratchDirectory directory_;
    const std::filesystem::path path_ = DatabasePath(directory_.path());
    const std::string file_ = FormatDatabase(
        testing::MakePlayers({.players = 30, .toursPerPlayer = 3, .gamesPerTour = 4, .seed = 3}),
        Polish());

    // The file read whole on one thread, then in parts, kept and counted; readers: how many
    // parts are read at once (0: each on a thread of its own).
    void ExpectReadAsWhole(const std::string& bytes, bool partsExpected = false,
                           const std::vector<std::size_t>& partCounts = {2, 3, 7},
                           std::size_t readers = 0) {
        rach::testing::WriteBytes(path_, bytes);
        const Outcome whole = Read([&] { return ReadDatabaseBytes(bytes, Polish()); });
        for (const std::size_t parts : partCounts) {
            const Outcome kept = Read([&] {
                return *ReadDatabaseFile(path_, StampOf(path_), Polish(), true, parts, readers);
            });
            EXPECT_EQ(kept.summary, whole.summary) << parts << " parts of " << bytes;
            EXPECT_EQ(kept.records, whole.records) << parts << " parts";
            if (partsExpected) {
                EXPECT_EQ(kept.partsTaken, parts - 1) << parts;
            }
            const Outcome counted = Read([&] {
                return *ReadDatabaseFile(path_, StampOf(path_), Polish(), false, parts, readers);
            });
            EXPECT_EQ(counted.summary, whole.summary) << parts << " parts counted";
        }
    }
};

TEST_F(DatabaseParts, AFileReadInPartsHoldsTheRecordsOfAWholeReading) {
    ExpectReadAsWhole(file_, true);
}

// Damage anywhere, in any part: the first damaged line is named, as a whole reading names it.
TEST_F(DatabaseParts, DamageInAnyPartIsRefusedAsAWholeReadingRefusesIt) {
    for (std::size_t at = 7; at < file_.size(); at += 127)
        for (const char byte : {'\0', 'x', '-', '\n', '9'}) {
            std::string damaged = file_;
            damaged[at] = byte;
            ExpectReadAsWhole(damaged, false, {3});
        }
    for (std::size_t length = 3; length < file_.size(); length += 197)
        ExpectReadAsWhole(file_.substr(0, length), false, {3});
}

// Fewer readers than parts: a reader thread reads part after part with the same tables of names
// (after a part given up too), and the first reading reads on through a part no thread has begun.
TEST_F(DatabaseParts, PartsReadOneAfterAnotherByFewerReadersHoldTheWholeReading) {
    ExpectReadAsWhole(file_, false, {7, 12}, 2);
    ExpectReadAsWhole(file_, false, {12}, 3);
    for (std::size_t at = 11; at < file_.size(); at += 211) {
        std::string damaged = file_;
        damaged[at] = at % 2 ? 'x' : '\n';
        ExpectReadAsWhole(damaged, false, {9}, 2);
    }
}

// A file large enough to be cut as its size is worth (more parts than readers, the first reading
// reading on through the parts no thread has begun yet), intact and damaged late.
TEST_F(DatabaseParts, AFileCutAsItsSizeIsWorthHoldsTheWholeReading) {
    const std::string large = FormatDatabase(
        testing::MakePlayers({.players = 480, .toursPerPlayer = 50, .gamesPerTour = 10, .seed = 5}),
        Polish());
    ASSERT_GT(large.size(), std::size_t{8} << 20);
    std::string damaged = large;
    damaged[damaged.find("\r\n", large.size() * 7 / 10) + 2] = 'x';
    for (const bool isDamaged : {false, true}) {
        const std::string& bytes = isDamaged ? damaged : large;
        rach::testing::WriteBytes(path_, bytes);
        const Outcome whole = Read([&] { return ReadDatabaseBytes(bytes, Polish()); });
        EXPECT_EQ(whole.records.empty(), isDamaged) << whole.summary;
        const Outcome kept =
            Read([&] { return *ReadDatabaseFile(path_, StampOf(path_), Polish(), true); });
        EXPECT_EQ(kept.summary, whole.summary);
        EXPECT_EQ(kept.records, whole.records);
        const Outcome counted =
            Read([&] { return *ReadDatabaseFile(path_, StampOf(path_), Polish(), false); });
        EXPECT_EQ(counted.summary, whole.summary);
    }
}

// Another program replaced the file after its stamp was taken: the parts, which open the path
// again, could read the other file, so the one opened first is read on alone.
TEST_F(DatabaseParts, AFileReplacedAfterItsStampIsReadOnAlone) {
    rach::testing::WriteBytes(path_, file_);
    const FileStamp before = StampOf(path_);
    const std::string replacement = file_ + "Ala Nowa\r\nala\r\n0 \r\n";
    const std::filesystem::path other = path_.string() + ".inny";
    rach::testing::WriteBytes(other, replacement);
    std::filesystem::rename(other, path_);
    const Outcome whole = Read([&] { return ReadDatabaseBytes(replacement, Polish()); });
    ASSERT_EQ(whole.summary.substr(0, 3), "31 ");
    const Outcome stale = Read([&] { return *ReadDatabaseFile(path_, before, Polish(), true, 3); });
    EXPECT_EQ(stale.partsTaken, 0u);
    EXPECT_EQ(stale.records, whole.records);
    EXPECT_EQ(stale.summary, whole.summary);
    const Outcome counted =
        Read([&] { return *ReadDatabaseFile(path_, before, Polish(), false, 3); });
    EXPECT_EQ(counted.partsTaken, 0u);
    EXPECT_EQ(counted.summary, whole.summary);
    // The stamp of the file that is there: its parts are taken again.
    EXPECT_EQ(Read([&] {
                  return *ReadDatabaseFile(path_, StampOf(path_), Polish(), true, 3);
              }).partsTaken,
              2u);
}

// A date's reading depends on every date line before it, in whichever part it stands.
TEST_F(DatabaseParts, DatesOfLaterPartsAreReadInTheFormatOfTheWholeFile) {
    std::string other = file_;
    const std::size_t late = other.find("\r\n1.", other.size() * 4 / 5) + 2;
    ASSERT_NE(late, std::string::npos + 2);
    const std::size_t end = other.find("\r\n", late);
    other.replace(late, end - late, "2024-03-05");
    ExpectReadAsWhole(other);
    other.replace(late, 10, "3/6/2024");
    ExpectReadAsWhole(other);
    std::string yearFirst = file_;
    for (std::size_t at = 0; (at = yearFirst.find("\r\n1.", at)) != std::string::npos;)
        yearFirst.replace(at + 2, yearFirst.find("\r\n", at + 2) - at - 2, "2001-02-03");
    ExpectReadAsWhole(yearFirst);
}

// Thousands of distinct tournament names and days, more than a reader keeps tables of (one
// player's 6,000 tournaments each on a day of its own): a date a reader did not scan is read by
// the first reading as it reads any other, and a date in another format far past the first ones
// is refused with its own text and line.
TEST_F(DatabaseParts, DistinctNamesAndDaysBeyondTheReadersTablesHoldTheWholeReading) {
    const std::string distinct = FormatDatabase(testing::MakePlayers({.players = 40,
                                                                      .toursPerPlayer = 50,
                                                                      .gamesPerTour = 1,
                                                                      .seed = 9,
                                                                      .distinctTours = true,
                                                                      .bigPlayerTours = 6000}),
                                                Polish());
    const Outcome whole = Read([&] { return ReadDatabaseBytes(distinct, Polish()); });
    EXPECT_EQ(whole.records, distinct);
    ExpectReadAsWhole(distinct, false, {2, 3, 7});
    ExpectReadAsWhole(distinct, false, {7}, 2);

    std::string other = distinct;
    const std::size_t late = other.find("\r\n1.", other.size() * 9 / 10) + 2;
    other.replace(late, other.find("\r\n", late) - late, "3/6/2024");
    const Outcome refused = Read([&] { return ReadDatabaseBytes(other, Polish()); });
    const auto line = std::to_string(1 + std::count(other.begin(), other.begin() + late, '\n'));
    EXPECT_EQ(refused.summary.rfind(line + ": ", 0), 0u) << refused.summary;
    EXPECT_NE(refused.summary.find("3/6/2024"), std::string::npos) << refused.summary;
    ExpectReadAsWhole(other, false, {2, 3, 7});
}

}  // namespace
}  // namespace rach
