#pragma once
// The recovery file: while the window holds unsaved changes it keeps the records in
// .rachowniki-odzysk beside stat.dat, so a program that ends before a save (a crash, a kill, a
// power cut) loses no typed work; the next start offers them back. The file holds stat.dat's
// own bytes for those records (the same writer, the same date format), read by the same reader,
// and is written as stat.dat is: whole, atomically, under the program's temporary names.
// Only a regular file of exactly that name is ever written or removed; a link is not followed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/database.h"
#include "model/records.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/regional_dates.h"

namespace rach {

// Hidden and marked: no person takes it for a second stat.dat or names a file so.
inline constexpr const char* kRecoveryFileName = ".rachowniki-odzysk";

std::filesystem::path RecoveryPath(const std::filesystem::path& startDirectory);

// What the recovery file keeps after a step.
enum class RecoveryKept {
    removed,    // stat.dat holds the records: nothing to recover (no file left)
    written,    // the records are in the file now
    unchanged,  // the file held these records already: nothing written
};
// Keeps the recovery file of the state's start directory in step with its records: removed when
// stat.dat holds exactly what a save would write, else written unless it holds them already.
// Throws FileError when the file cannot be written or removed (a link at its name among them).
RecoveryKept KeepRecovery(const State& state, const RegionalDates& dates);
// KeepRecovery in two steps, so that the writing can be left to another thread: the bytes the
// file is to hold (nothing: there is nothing to recover, the file is to go), then their writing.
std::optional<std::string> RecoveryBytes(const State& state, const RegionalDates& dates);
RecoveryKept WriteRecovery(const std::filesystem::path& startDirectory, std::string_view bytes);

// Removes the recovery file: only a regular file of that name, never a link or what it leads
// to; nothing there is no failure. Throws FileError when it cannot be removed.
void RemoveRecovery(const std::filesystem::path& startDirectory);

struct FoundRecovery {
    std::filesystem::path path;
    std::optional<LocalTime> time;  // its last change, when the system tells it
    std::string problem;            // UTF-8; empty when it was read, else why not
    DatabaseCounts counts;          // what it holds
    DatabaseCounts databaseCounts;  // what stat.dat (the state's records) holds
    Players players;
};
// The recovery file of the state's start directory (the state loaded from its stat.dat), for
// the holder of the database's lock, who may also remove what killed writes of it left. Nothing
// when there is none, or when it holds what stat.dat holds (it is then removed). A file that is
// damaged, unreadable or no regular file is reported in problem and left as it is.
std::optional<FoundRecovery> FindRecovery(const State& state, const RegionalDates& dates);

// Whether startDirectory has a recovery file: a window there has, or had, unsaved work.
bool RecoveryPresent(const std::filesystem::path& startDirectory);

// The recovered records are dropped but not lost: the file becomes the newest copy in kopie/
// (listed and restored as every earlier version is), then goes; a damaged one too, so that the
// next unsaved change cannot overwrite it. Whether there was a regular file to keep. Throws
// FileError when no copy can be kept; the file then stays.
bool KeepRecoveryAsCopy(const std::filesystem::path& startDirectory, const LocalTime& now);

}  // namespace rach
