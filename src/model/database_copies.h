#pragma once
// Earlier versions of stat.dat, kept in kopie/ beside it: every save first keeps the file it
// replaces there as stat-YYYY-MM-DD-HHMMSS.dat, so a bad import or a deleted player is one step
// to undo. Only names of exactly that form are ever made or removed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace rach {

class RegionalDates;

inline constexpr const char* kCopiesFolderName = "kopie";
// The copies kept whatever their day, and the days back (today included) whose last copy is
// kept too.
inline constexpr std::size_t kRecentCopiesKept = 20;
inline constexpr int kDailyCopiesDays = 30;

std::filesystem::path CopiesFolder(const std::string& startDirectory);

// "stat-2026-12-25-143000.dat".
std::string CopyName(const LocalTime& when);
// The time a copy's name gives; nothing for a name not of exactly CopyName's form (a real
// date and time of day included).
std::optional<LocalTime> CopyTime(std::string_view name);

// Of the names in a copies folder, those the rule no longer keeps: beyond the kRecentCopiesKept
// newest, all but the last of each of the kDailyCopiesDays days up to today. Other names are
// never among them.
std::vector<std::string> CopiesToRemove(const std::vector<std::string>& names,
                                        const CivilDate& today);

// Keeps the file a save is about to replace (file, the one stat.dat's links lead to) in copies
// as CopyName(now), or the next free second when two saves share one, then removes the copies
// the rule no longer keeps. Nothing is kept when there is no file yet. Throws FileError when the
// copy cannot be made, so the save stops before anything is replaced. Returns the copy, empty
// when there was nothing to keep.
std::filesystem::path KeepEarlierVersion(const std::filesystem::path& file,
                                         const std::filesystem::path& copies, const LocalTime& now);

struct DatabaseCopy {
    std::filesystem::path path;
    LocalTime time;
    bool readable = false;  // false: damaged or unreadable; the counts are then zero
    std::string problem;    // why not, UTF-8
    std::size_t players = 0;
    std::size_t tournaments = 0;
    std::size_t games = 0;
};

// A copy's moment and what it holds, UTF-8, as the window's list and the command line show it:
// "22.12.2026 12:00:00 – gracze: 3, turnieje: 6, partie: 18" (the short date format of dates).
std::string CopyDescription(const DatabaseCopy& copy, const RegionalDates& dates);

// The copies of the start directory, newest first, each read to count what it holds. A start
// directory without copies gives an empty list.
std::vector<DatabaseCopy> ListCopies(const std::string& startDirectory, const RegionalDates& dates);

// Puts the copy's bytes in place of startDirectory's stat.dat, first keeping the current file
// as a copy, as every save does. The caller holds the database's lock. Throws DatabaseError for
// a copy that is damaged (stat.dat is then untouched), FileError when a file cannot be read or
// written. Returns the copy of the file it replaced (empty when there was none).
std::filesystem::path RestoreCopy(const std::string& startDirectory,
                                  const std::filesystem::path& copy, const RegionalDates& dates,
                                  const LocalTime& now);

}  // namespace rach
