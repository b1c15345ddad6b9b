/*
 * Copies the database file a save replaces under a name made from the time, thins out old copies,
 * lists them and puts one back. The name is the sole record of a copy's time: CopyName writes it,
 * CopyTime reads it back, and sorting, thinning and listing rest on that pair, not on file times.
 * KeepEarlierVersion makes the copy first and then has RemoveUnkept delete what CopiesToRemove
 * picks from the names. RestoreCopy is itself a save: it parses the chosen copy, keeps the current
 * file through KeepEarlierVersion, and commits last.
 */
#include "model/database_copies.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <set>
#include <system_error>

#include "base/number_text.h"
#include "base/text.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"

namespace rach {

namespace {

// CopyName and CopyTime share these; CopyDescription also counts on the prefix being five
// characters long.
constexpr std::string_view kPrefix = "stat-";
constexpr std::string_view kSuffix = ".dat";
// "YYYY-MM-DD-HHMMSS"
constexpr std::string_view kStampShape = "dddd-dd-dd-dddddd";
// Two saves in one second move the later copy on; far more would be a clock gone wrong.
constexpr int kMaxSecondsOn = 1000;

// Takes the local wall clock as if it were UTC. That is enough here, because the result is used
// just to add seconds and goes back through FromSeconds, so no time zone comes into it.
std::chrono::sys_seconds ToSeconds(const LocalTime& time) {
    const std::chrono::year_month_day day{
        std::chrono::year{time.date.year},
        std::chrono::month{static_cast<unsigned>(time.date.month)},
        std::chrono::day{static_cast<unsigned>(time.date.day)}};
    return std::chrono::sys_days{day} + std::chrono::hours{time.hour} +
           std::chrono::minutes{time.minute} + std::chrono::seconds{time.second};
}

// Splits at midnight, so added seconds carry into the date: 2026-12-31 23:59:59 plus one second
// gives 2027-01-01 00:00:00.
LocalTime FromSeconds(std::chrono::sys_seconds seconds) {
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss clock{seconds - day};
    return {{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
             static_cast<int>(static_cast<unsigned>(ymd.day()))},
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

// Expects digits alone, which CopyTime has checked by then; its longest field is the four-digit
// year, so the int cannot overflow.
int Digits(std::string_view text) {
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
}

// The message says that stat.dat has not changed, so call this only before the new file is
// committed.
[[noreturn]] void CopyFailed(const std::filesystem::path& copy, const std::string& reason) {
    throw FileError("Nie można zachować wcześniejszej wersji bazy danych w pliku " +
                    PathForMessage(copy) + ": " + reason +
                    "; zapis przerwano, plik stat.dat się nie "
                    "zmienił");
}

// A copy of its own where the file system has no hard links (or the folder lies on another).
void CopyBytes(const std::filesystem::path& file, const std::filesystem::path& copy) {
    std::string bytes;
    std::string error;
    // The reason is passed on through CopyFailed here and below, so that the message names the
    // copy and says that the save stopped.
    if (ReadWholeFile(file, bytes, error) != ReadStatus::ok) CopyFailed(copy, error);
    try {
        AtomicFile out(copy);
        out.Write(bytes);
        out.Commit();
    } catch (const FileError& failure) {
        CopyFailed(copy, failure.what());
    }
}

// Names are gathered first and files removed afterwards, so the folder does not change while it is
// being walked. A listing cut short by an error can only lead to fewer removals: missing names
// move the others up among the newest.
void RemoveUnkept(const std::filesystem::path& copies, const CivilDate& today) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(copies, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        // symlink_status does not follow links, so a link with a copy's name is neither counted
        // nor removed.
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
            names.push_back(PathText(it->path().filename()));
    }
    // An old copy that cannot be removed costs only room; the save goes on.
    for (const std::string& name : CopiesToRemove(names, today)) {
        std::error_code removeError;
        std::filesystem::remove(copies / PathFromUtf8(name), removeError);
    }
}

}  // namespace

std::filesystem::path CopiesFolder(const std::string& startDirectory) {
    return PathFromUtf8(startDirectory) / kCopiesFolderName;
}

std::string CopyName(const LocalTime& when) {
    std::string name(kPrefix);
    const auto append = [&name](int value, std::size_t width) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto length = static_cast<std::size_t>(end - digits);
        // Pads with zeros, 7 becoming "07", since sorting by name needs a fixed width. A value
        // wider than its field is written whole, and CopyTime then refuses the name.
        if (length < width) name.append(width - length, '0');
        name.append(digits, length);
    };
    append(when.date.year, 4);
    name += '-';
    append(when.date.month, 2);
    name += '-';
    append(when.date.day, 2);
    name += '-';
    append(when.hour, 2);
    append(when.minute, 2);
    append(when.second, 2);
    name += kSuffix;
    return name;
}

std::optional<LocalTime> CopyTime(std::string_view name) {
    // The length must be 5 + 17 + 4 = 26, which lets the fixed offsets below be used without
    // further checks.
    if (name.size() != kPrefix.size() + kStampShape.size() + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view stamp = name.substr(kPrefix.size(), kStampShape.size());
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kStampShape[i] == 'd' ? !digit : stamp[i] != kStampShape[i]) return std::nullopt;
    }
    // In "2026-12-25-143000" the month starts at 5, the day at 8, the hour at 11, the minute at 13
    // and the second at 15.
    const LocalTime time{
        {Digits(stamp.substr(0, 4)), Digits(stamp.substr(5, 2)), Digits(stamp.substr(8, 2))},
        Digits(stamp.substr(11, 2)),
        Digits(stamp.substr(13, 2)),
        Digits(stamp.substr(15, 2))};
    // The shape alone would let 2026-02-30 through. Refusing it here is what allows CopiesToRemove
    // to dereference EncodeDate for each name that passed.
    if (!EncodeDate(time.date.year, time.date.month, time.date.day) ||
        !EncodeTime(time.hour, time.minute, time.second))
        return std::nullopt;
    return time;
}

std::vector<std::string> CopiesToRemove(const std::vector<std::string>& names,
                                        const CivilDate& today) {
    // Newest first; the names' fixed width makes their order the order in time.
    std::vector<std::string> copies;
    for (const std::string& name : names)
        if (CopyTime(name)) copies.push_back(name);
    std::sort(copies.begin(), copies.end(), std::greater<>());
    // A name given twice would otherwise use up two of the places for recent copies.
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());

    const double todayNumber = EncodeDate(today.year, today.month, today.day).value_or(0.0);
    std::set<double> daysSeen;
    std::vector<std::string> removed;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const CivilDate day = CopyTime(copies[i])->date;
        const double dayNumber = *EncodeDate(day.year, day.month, day.day);
        // With 30 days and today 25 December, the window reaches back to 26 November (difference
        // 29). A copy dated after today gives a negative difference and stays only if it is among
        // the newest.
        const bool recentDay =
            todayNumber - dayNumber >= 0 && todayNumber - dayNumber < kDailyCopiesDays;
        // Newest first: a day's first copy here is its last one.
        const bool lastOfItsDay = daysSeen.insert(dayNumber).second;
        // Days are noted for the newest 20 copies too. With 25 copies all from today, indexes 0 to
        // 19 stay and 20 to 24 go, because index 0 was already the day's last.
        if (i >= kRecentCopiesKept && !(recentDay && lastOfItsDay)) removed.push_back(copies[i]);
    }
    return removed;
}

std::filesystem::path KeepEarlierVersion(const std::filesystem::path& file,
                                         const std::filesystem::path& copies,
                                         const LocalTime& now) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // Tested before ec, because status() can set ec for a missing file as well, and a first save
    // must not fail for that.
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (ec) CopyFailed(copies / CopyName(now), ErrorCodeText(ec));
    // Anything but a file is no earlier version; the save itself refuses it with its reason.
    if (status.type() != std::filesystem::file_type::regular) return {};

    std::filesystem::create_directories(copies, ec);
    if (ec) CopyFailed(copies / CopyName(now), ErrorCodeText(ec));
    if (!std::filesystem::is_directory(copies, ec))
        CopyFailed(copies / CopyName(now), "to nie jest folder");

    const std::chrono::sys_seconds start = ToSeconds(now);
    // Tries the current second, then the following ones: a second save at 14:30:00 gets the name
    // ending in 143001.
    for (int later = 0; later <= kMaxSecondsOn; ++later) {
        const std::filesystem::path copy =
            copies / CopyName(FromSeconds(start + std::chrono::seconds{later}));
        std::error_code taken;
        // A link counts as taken even when its target is gone, and so does a name whose status
        // cannot be read.
        if (std::filesystem::symlink_status(copy, taken).type() !=
            std::filesystem::file_type::not_found)
            continue;
        // A save renames its new file over stat.dat, so a second name for the old file is a
        // copy that costs neither time nor room.
        std::error_code linkError;
        std::filesystem::create_hard_link(file, copy, linkError);
        // The name was taken between the check and the link, so the next second is tried. Any
        // other link error falls back to copying the bytes.
        if (linkError == std::errc::file_exists) continue;
        if (linkError) CopyBytes(file, copy);
        // Runs only once the new copy exists, so a copy that fails costs none of the older ones.
        RemoveUnkept(copies, now.date);
        return copy;
    }
    CopyFailed(copies / CopyName(now), "wszystkie nazwy z tej chwili są zajęte");
}

std::string CopyDescription(const DatabaseCopy& copy, const RegionalDates& dates) {
    // The date is dereferenced unchecked: copy.time must hold a real date, as the times from
    // CopyTime do.
    std::string text = Cp1250ToUtf8(dates.ShortDate(
        *EncodeDate(copy.time.date.year, copy.time.date.month, copy.time.date.day)));
    // The time of day as the copy's name has it, only with colons.
    const std::string name = CopyName(copy.time);
    // The clock starts after "stat-" (5) and "YYYY-MM-DD-" (11), hence 16; "143000" is then shown
    // as 14:30:00.
    const std::string_view clock = std::string_view(name).substr(16, 6);
    text += ' ';
    text.append(clock.substr(0, 2))
        .append(":")
        .append(clock.substr(2, 2))
        .append(":")
        .append(clock.substr(4, 2));
    if (!copy.readable) return text + " – nie można jej odczytać: " + copy.problem;
    return text + " – gracze: " + IntToStr(static_cast<std::int64_t>(copy.players)) +
           ", turnieje: " + IntToStr(static_cast<std::int64_t>(copy.tournaments)) +
           ", partie: " + IntToStr(static_cast<std::int64_t>(copy.games));
}

std::vector<DatabaseCopy> ListCopies(const std::string& startDirectory,
                                     const RegionalDates& dates) {
    std::vector<DatabaseCopy> listed;
    const std::filesystem::path copies = CopiesFolder(startDirectory);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(copies, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != std::filesystem::file_type::regular) continue;
        const std::optional<LocalTime> time = CopyTime(PathText(it->path().filename()));
        if (!time) continue;
        // Added before it is read, so a copy that cannot be read or parsed is still listed, with
        // its reason in problem.
        DatabaseCopy& copy = listed.emplace_back();
        copy.path = it->path();
        copy.time = *time;
        std::string bytes;
        if (ReadWholeFile(copy.path, bytes, copy.problem) != ReadStatus::ok) continue;
        try {
            // The counts are filled in only after the whole copy has parsed, so damage leaves them
            // at zero and readable false.
            const Players players = ParseDatabase(std::move(bytes), dates);
            copy.players = players.size();
            for (const Player_& player : players) {
                copy.tournaments += player.tours.size();
                for (const Tour_& tour : player.tours) copy.games += tour.games.size();
            }
            copy.readable = true;
        } catch (const DatabaseError& error) {
            copy.problem = error.what();
        }
    }
    // Names of fixed width sort by time, so the greater name is the newer copy.
    std::sort(listed.begin(), listed.end(), [](const DatabaseCopy& a, const DatabaseCopy& b) {
        return a.path.filename() > b.path.filename();
    });
    return listed;
}

std::filesystem::path RestoreCopy(const std::string& startDirectory,
                                  const std::filesystem::path& copy, const RegionalDates& dates,
                                  const LocalTime& now) {
    // The copy is held in memory from here on. KeepEarlierVersion may remove this very copy under
    // the rule for old ones, and the restore still has its bytes.
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(copy, bytes, error)) {
        case ReadStatus::ok: break;
        case ReadStatus::notFound: throw FileError("Nie ma pliku " + PathForMessage(copy));
        case ReadStatus::failed:
            throw FileError("Nie można odczytać pliku " + PathForMessage(copy) + ": " + error);
    }
    try {
        // Parsed only as a check and the players dropped; bytes is passed without a move because
        // it is written out below.
        ParseDatabase(bytes, dates);
    } catch (const DatabaseError& damage) {
        throw DatabaseError("Kopia " + PathForMessage(copy) +
                                " jest uszkodzona, więc jej nie przywrócono: " + damage.what(),
                            damage.line());
    }
    const std::filesystem::path database = DatabasePath(startDirectory);
    // Done before this save's own AtomicFile exists, so the cleanup cannot meet its file.
    RemoveLeftoverTemporaries(database);
    AtomicFile file(database);
    // Must come before Commit: afterwards the earlier version would no longer be there to keep. If
    // it throws, stat.dat has not been replaced.
    std::filesystem::path kept =
        KeepEarlierVersion(file.target(), CopiesFolder(startDirectory), now);
    // Writes the copy's own bytes rather than formatting the players anew, so its dates keep the
    // format they had.
    file.Write(bytes);
    file.Commit();
    return kept;
}

}  // namespace rach
