#pragma once
// stat.dat: the player blocks, read when the program starts and written at each generation.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/date_order.h"
#include "model/records.h"
#include "model/state.h"
#include "model/stored_dates.h"
#include "platform/clock.h"
#include "platform/regional_dates.h"

namespace rach {

// A damaged file; what() is UTF-8 and names the line.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& message, std::size_t line)
        : std::runtime_error(message), line_(line) {}
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

// stat.dat's dates read in more than one order, giving different days, and the file's order is
// not known: the readings, for the user to choose one (the loading again with that order). The
// message names them with two of the file's dates and what each means in each reading.
class AmbiguousDateOrder : public DatabaseError {
public:
    struct Reading {
        DateOrder order;
        std::string formatName;             // e.g. "M/d/y"
        std::vector<std::string> meanings;  // of exampleTexts, e.g. "10 marca 2026" (UTF-8)
    };
    AmbiguousDateOrder(std::size_t line, std::vector<std::string> exampleTexts,
                       std::vector<Reading> readings);
    const std::vector<std::string>& exampleTexts() const { return exampleTexts_; }  // UTF-8
    const std::vector<Reading>& readings() const { return readings_; }

private:
    std::vector<std::string> exampleTexts_;
    std::vector<Reading> readings_;
};

std::filesystem::path DatabasePath(const std::filesystem::path& startDirectory);

// The players of a file's bytes, and the format its dates are in (FileDateFormat). Throws
// DatabaseError for a number that cannot be read or is outside 32 bits, for a date line that is
// not a date, and for dates in no one format; AmbiguousDateOrder for dates that read in two
// orders when dateOrder does not say which.
Players ParseDatabase(std::string bytes, const RegionalDates& dates,
                      StoredDateFormat* dateFormat = nullptr,
                      std::optional<DateOrder> dateOrder = std::nullopt);
// The bytes of the file for these players (players without tournaments are left out), its
// dates in dateFormat.
std::string FormatDatabase(const Players& players, const RegionalDates& dates,
                           const StoredDateFormat& dateFormat = std::nullopt);
// The bytes SaveDatabase would write for the state's records, given to sink in order, piece by
// piece as the save writes them (made on several threads; sink runs on the calling one), so the
// whole file is never held at once.
void FormatDatabaseInPieces(const State& state, const RegionalDates& dates,
                            const std::function<void(std::string_view)>& sink);

// Fills state.players from startDirectory's stat.dat; a missing file is an empty database.
// Remembers the file's stamp and its date format, in which the saves write the dates, and (for a
// state that counts its changes, loaded into no records) the file's version (State::onDisk). Dates
// that read in two orders are read in chosenOrder when given, else in the order remembered for the
// folder (RememberedDateOrder); the order read in is remembered. Throws DatabaseError (damaged
// or unreadable file; AmbiguousDateOrder when no order says which), leaving state.players as it
// was.
void LoadDatabase(State& state, const RegionalDates& dates,
                  std::optional<DateOrder> chosenOrder = std::nullopt);
struct DatabaseCounts {
    std::size_t players = 0;
    std::size_t tours = 0;
    std::size_t games = 0;
};
// How many records LoadDatabase would load from startDirectory's stat.dat, read the same way and
// refused for the same damage (the same DatabaseError), without keeping them; a missing file
// holds none.
DatabaseCounts CountDatabase(const std::filesystem::path& startDirectory,
                             const RegionalDates& dates,
                             std::optional<DateOrder> chosenOrder = std::nullopt);
// The order of day and month a save of the state writes its dates in (nothing for a format of
// another order than the three).
std::optional<DateOrder> WrittenDateOrder(const State& state, const RegionalDates& dates);
// Whether startDirectory's stat.dat holds exactly the bytes SaveDatabase would write for the
// state's records (false when there is no such file).
bool DatabaseFileMatches(const State& state, const RegionalDates& dates);
// Whether the state's records are something a save would keep that stat.dat lacks: not when
// stat.dat holds exactly their bytes, nor when there is no stat.dat and no record to write (a
// folder nothing was typed into). The window's "unsaved" and its recovery file ask this.
bool RecordsDifferFromFile(const State& state, const RegionalDates& dates);

enum class SaveOutcome { unchanged, written };
// Replaces startDirectory's stat.dat atomically (through a symbolic link, keeping mode and
// owner), first removing temporary files that interrupted saves left. Records whose bytes are
// the file's already write nothing (unchanged); records of a state that counts its changes,
// with none counted since they were found to be the file's, of a file still of that version,
// are not even formatted (model/records_on_disk.h). Otherwise the file it replaces is kept in
// kopie/ first (a copy that cannot be kept stops the save; a save that fails keeps no new copy);
// the caller holds the database's lock. When the file is not the one the state was read from
// (another program changed it), it is left as it is and the new records are kept beside it:
// FileError names that file. Throws FileError with the reason on every failure (a read-only file
// among them), UnsyncedReplacement when the new file is in place but its folder could not be
// put on the disk. With alsoAs, right before the new file takes stat.dat's place it takes that
// name too (AtomicFile::AlsoAs): the window's recovery file then never holds less than the
// save, whenever the program is ended.
SaveOutcome SaveDatabase(State& state, const RegionalDates& dates, const LocalTime& now,
                         const std::filesystem::path& alsoAs = {});

}  // namespace rach
