#pragma once
// Earlier versions of stat.dat, kept in kopie/ beside it: every save that changes the file first
// keeps the file it replaces there, so a bad import or a deleted player is one step to undo.
// A copy is named stat-YYYY-MM-DD-HHMMSS-NNNNNN.dat: the moment that version was saved, then
// its place in the order of saves. Copies of the earlier form stat-YYYY-MM-DD-HHMMSS.dat (the
// moment they were replaced) are read, listed and pruned too, as older than every numbered one.
// Only names of exactly these forms, regular files in a real kopie/ folder, are ever removed.
// Beyond the newest, a numbered version is kept as what it differs by from the next one kept
// after it, deflated, named stat-YYYY-MM-DD-HHMMSS-NNNNNN.dat.z (model/copy_delta): twenty
// versions of a large file then take about the room of one and a half. Reading it reads the
// newer ones it leads to as well, so a damaged one makes the older ones that lead through it
// unreadable too; every tenth in the order of saves is kept whole (deflated, leading nowhere),
// so that costs at most nine versions.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace rach {

class RegionalDates;

inline constexpr const char* kCopiesFolderName = "kopie";
// The distinct versions kept whatever their day, and the days back (today included) whose last
// version is kept too.
inline constexpr std::size_t kRecentCopiesKept = 20;
inline constexpr int kDailyCopiesDays = 30;

std::filesystem::path CopiesFolder(const std::filesystem::path& startDirectory);

// A copy's name read back: the version's moment and its place in the order of saves (nothing
// for a name of the earlier form, which orders before every numbered one).
struct CopyNameParts {
    LocalTime time;
    std::optional<std::uint64_t> order;
    bool difference = false;  // kept as what it differs by from a newer version
};
// "stat-2026-12-25-143000-000042.dat", "stat-2026-12-25-143000-000042.dat.z".
std::string CopyName(const LocalTime& versionTime, std::uint64_t order, bool difference = false);
// What a name of exactly one of the two forms says (a real date and time of day included);
// nothing for any other name.
std::optional<CopyNameParts> ParseCopyName(std::string_view name);

// Of the names in a copies folder, those the rule no longer keeps: beyond the kRecentCopiesKept
// last in the order of saves, all but the last of each of the kDailyCopiesDays days up to today
// (the version's day). keep (the copy just made) is never among them, nor is a name of another
// form.
std::vector<std::string> CopiesToRemove(const std::vector<std::string>& names,
                                        const CivilDate& today, std::string_view keep = {});

// The copy a save is making of the file it replaces; a save that fails after it removes it again
// (Forget), one that succeeds prunes the copies the rule no longer keeps (Prune).
class EarlierVersion {
public:
    explicit EarlierVersion(std::filesystem::path copies) : copies_(std::move(copies)) {}
    // Keeps file (the one stat.dat's links lead to) as the next copy, as a second name of the
    // same file where the system allows it. An older copy with the same bytes goes, so the ring
    // holds distinct versions. Nothing is kept when there is no file. Throws FileError (kopie/
    // a link, a file, or not writable) before anything is replaced.
    // The version's moment is the file's last change (now when that cannot be told).
    void Keep(const std::filesystem::path& file, const LocalTime& now);
    // The save did not take place: the copy just made goes again.
    void Forget();
    // The save took place: the copies the rule no longer keeps go (never the one just made),
    // and the older ones are kept as differences. That work runs on a thread of its own, so the
    // save does not wait for it; FinishCopiesWork waits.
    void Prune(const CivilDate& today);
    // The copy made, empty when there was nothing to keep.
    const std::filesystem::path& made() const { return made_; }

private:
    std::filesystem::path copies_;
    std::filesystem::path made_;
};

// Waits until the copies' work of the last save is done. Every function here that reads or
// changes kopie/ waits first; a program waits before it lets go of the database's lock, and at
// its exit.
void FinishCopiesWork();

struct DatabaseCopy {
    std::filesystem::path path;
    LocalTime time;         // when that version was saved (the earlier form: when it was replaced)
    bool readable = false;  // false: damaged or unreadable; the counts are then zero
    std::string problem;    // why not, UTF-8
    std::size_t players = 0;
    std::size_t tournaments = 0;
    std::size_t games = 0;
};

// A copy's moment and what it holds, UTF-8, as the window's list and the command line show it:
// "22.12.2026 12:00:00 – gracze: 3, turnieje: 6, partie: 18" (the short date format of dates).
std::string CopyDescription(const DatabaseCopy& copy, const RegionalDates& dates);
// Its two halves, for other records described the same way: "22.12.2026 12:00:00" and
// "gracze: 3, turnieje: 6, partie: 18".
std::string MomentDescription(const LocalTime& time, const RegionalDates& dates);
std::string CountsDescription(std::size_t players, std::size_t tournaments, std::size_t games);

// The copies of the start directory, newest first in the order of saves, each read to count
// what it holds. A start directory without copies gives an empty list; a kopie that is a link or
// no folder throws FileError.
std::vector<DatabaseCopy> ListCopies(const std::filesystem::path& startDirectory,
                                     const RegionalDates& dates);

// The bytes of a copy, read and checked: FileError when it cannot be read, DatabaseError when it
// is damaged. Read before anything else is saved, so no save's pruning can take it away first.
std::string ReadCopy(const std::filesystem::path& copy, const RegionalDates& dates);

// Puts the bytes (of ReadCopy) in place of startDirectory's stat.dat, first keeping the current
// file as a copy, as every save does; bytes equal to the file change nothing. The caller holds
// the database's lock. Throws FileError when a file cannot be written. Returns the copy of the
// file it replaced (empty when there was none); nothing when the bytes were stat.dat's already.
std::optional<std::filesystem::path> RestoreBytes(const std::filesystem::path& startDirectory,
                                                  const std::string& bytes, const LocalTime& now);
// ReadCopy, then RestoreBytes.
std::optional<std::filesystem::path> RestoreCopy(const std::filesystem::path& startDirectory,
                                                 const std::filesystem::path& copy,
                                                 const RegionalDates& dates, const LocalTime& now);

}  // namespace rach
