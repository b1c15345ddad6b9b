#include "model/database_copies.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <system_error>

#include "base/number_text.h"
#include "base/text.h"
#include "model/database.h"
#include "model/date_order.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"

namespace rach {

namespace {

// A copy's records for the list, whose counts are the same in whichever order its dates are read.
Players PlayersOfCopy(std::string bytes, const RegionalDates& dates,
                      std::optional<DateOrder> order) {
    try {
        return ParseDatabase(bytes, dates, nullptr, order);
    } catch (const AmbiguousDateOrder& ambiguous) {
        return ParseDatabase(std::move(bytes), dates, nullptr, ambiguous.readings().front().order);
    }
}

constexpr std::string_view kPrefix = "stat-";
constexpr std::string_view kSuffix = ".dat";
// "YYYY-MM-DD-HHMMSS"
constexpr std::string_view kStampShape = "dddd-dd-dd-dddddd";
// The order's digits: at least this many, so that names sort by it in a file manager for the
// first million saves; more digits after that.
constexpr std::size_t kOrderDigits = 6;
constexpr std::size_t kMaxOrderDigits = 18;

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Digits(std::string_view text) {
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
}

[[noreturn]] void CopyFailed(const std::filesystem::path& where, const std::string& reason) {
    throw FileError("Nie można zachować wcześniejszej wersji bazy danych w " +
                    PathForMessage(where) + ": " + reason +
                    "; zapis przerwano, plik stat.dat się nie zmienił");
}

// The copies folder as a real folder, made when missing; a link (followed nowhere) or anything
// else is refused with its reason.
std::string CopiesFolderProblem(const std::filesystem::path& copies, bool make) {
    if (IsLink(copies)) return kSymbolicLink;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(copies, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        if (!make) return {};
        std::filesystem::create_directory(copies, ec);
        if (ec) return ErrorCodeText(ec);
        // Made just now, or by someone else in between: it must be a folder all the same.
        return CopiesFolderProblem(copies, false);
    }
    if (ec) return ErrorCodeText(ec);
    if (status.type() != std::filesystem::file_type::directory) return "to nie jest folder";
    return {};
}

// The names of the regular files in copies (links and folders are no copies).
std::vector<std::string> CopyFileNames(const std::filesystem::path& copies) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(copies, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
            names.push_back(PathText(it->path().filename()));
    }
    return names;
}

// Save order: the earlier form first (by its moment), then by the number.
struct SaveOrder {
    bool numbered;
    std::uint64_t order;
    std::string name;
    auto operator<=>(const SaveOrder&) const = default;
};
SaveOrder OrderOf(const std::string& name, const CopyNameParts& parts) {
    return {parts.order.has_value(), parts.order.value_or(0), name};
}

// Whether two files of the same size hold the same bytes, read side by side up to the first
// that differs (false when either cannot be read).
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::FILE* file = nullptr;
    std::string error;
    if (OpenRegularFile(a, file, error) != ReadStatus::ok) return false;
    SameBytesCheck check(b);
    std::string piece(std::size_t{1} << 20, '\0');
    bool same = true;
    while (same) {
        const std::size_t read = std::fread(piece.data(), 1, piece.size(), file);
        if (read == 0) break;
        same = check.Next(std::string_view(piece.data(), read));
    }
    same = same && !std::ferror(file) && check.Same();
    std::fclose(file);
    return same;
}

// A copy of its own where the file system has no hard links (or the folder lies on another).
void CopyBytes(const std::filesystem::path& file, const std::filesystem::path& copy) {
    std::string bytes;
    std::string error;
    if (ReadWholeFile(file, bytes, error) != ReadStatus::ok) CopyFailed(copy, error);
    try {
        AtomicFile out(copy);
        out.Write(bytes);
        out.Commit();
    } catch (const FileError& failure) {
        CopyFailed(copy, failure.what());
    }
}

}  // namespace

std::filesystem::path CopiesFolder(const std::string& startDirectory) {
    return PathFromUtf8(startDirectory) / kCopiesFolderName;
}

std::string CopyName(const LocalTime& versionTime, std::uint64_t order) {
    std::string name(kPrefix);
    const auto append = [&name](std::uint64_t value, std::size_t width) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto length = static_cast<std::size_t>(end - digits);
        if (length < width) name.append(width - length, '0');
        name.append(digits, length);
    };
    const LocalTime& t = versionTime;
    append(static_cast<std::uint64_t>(std::clamp(t.date.year, 0, 9999)), 4);
    name += '-';
    append(static_cast<std::uint64_t>(t.date.month), 2);
    name += '-';
    append(static_cast<std::uint64_t>(t.date.day), 2);
    name += '-';
    append(static_cast<std::uint64_t>(t.hour), 2);
    append(static_cast<std::uint64_t>(t.minute), 2);
    append(static_cast<std::uint64_t>(t.second), 2);
    name += '-';
    append(order, kOrderDigits);
    name += kSuffix;
    return name;
}

std::optional<CopyNameParts> ParseCopyName(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
    std::string_view rest =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (rest.size() < kStampShape.size()) return std::nullopt;
    const std::string_view stamp = rest.substr(0, kStampShape.size());
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kStampShape[i] == 'd' ? !digit : stamp[i] != kStampShape[i]) return std::nullopt;
    }
    CopyNameParts parts{
        {{Digits(stamp.substr(0, 4)), Digits(stamp.substr(5, 2)), Digits(stamp.substr(8, 2))},
         Digits(stamp.substr(11, 2)),
         Digits(stamp.substr(13, 2)),
         Digits(stamp.substr(15, 2))},
        std::nullopt};
    if (!EncodeDate(parts.time.date.year, parts.time.date.month, parts.time.date.day) ||
        !EncodeTime(parts.time.hour, parts.time.minute, parts.time.second))
        return std::nullopt;
    rest.remove_prefix(kStampShape.size());
    if (rest.empty()) return parts;
    const std::string_view order = rest.substr(1);
    if (rest[0] != '-' || order.size() < kOrderDigits || order.size() > kMaxOrderDigits ||
        !AllDigits(order))
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(order.data(), order.data() + order.size(), value);
    parts.order = value;
    return parts;
}

std::vector<std::string> CopiesToRemove(const std::vector<std::string>& names,
                                        const CivilDate& today, std::string_view keep) {
    // Newest first in the order of saves, whatever the clock said.
    std::vector<std::pair<SaveOrder, CivilDate>> copies;
    for (const std::string& name : names)
        if (const std::optional<CopyNameParts> parts = ParseCopyName(name))
            copies.push_back({OrderOf(name, *parts), parts->time.date});
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    copies.erase(std::unique(copies.begin(), copies.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 copies.end());

    const double todayNumber = EncodeDate(today.year, today.month, today.day).value_or(0.0);
    std::set<double> daysSeen;
    std::vector<std::string> removed;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const CivilDate day = copies[i].second;
        const double dayNumber = *EncodeDate(day.year, day.month, day.day);
        // A day ahead of today (a clock that was wrong for a while) is as recent as one back.
        const double daysBack = todayNumber - dayNumber;
        const bool recentDay = daysBack < kDailyCopiesDays && -daysBack < kDailyCopiesDays;
        // Newest first: a day's first copy here is its last one.
        const bool lastOfItsDay = daysSeen.insert(dayNumber).second;
        if (i >= kRecentCopiesKept && !(recentDay && lastOfItsDay) && copies[i].first.name != keep)
            removed.push_back(copies[i].first.name);
    }
    return removed;
}

void EarlierVersion::Keep(const std::filesystem::path& file, const LocalTime& now) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;
    if (ec) CopyFailed(copies_, ErrorCodeText(ec));
    // Anything but a file is no earlier version; the save itself refuses it with its reason.
    if (status.type() != std::filesystem::file_type::regular) return;
    if (const std::string problem = CopiesFolderProblem(copies_, true); !problem.empty())
        CopyFailed(copies_, problem);

    const std::vector<std::string> names = CopyFileNames(copies_);
    std::uint64_t next = 1;
    for (const std::string& name : names)
        if (const std::optional<CopyNameParts> parts = ParseCopyName(name); parts && parts->order)
            next = std::max(next, *parts->order + 1);
    const LocalTime versionTime = ModifiedLocalTime(file).value_or(now);
    for (;; ++next) {
        const std::filesystem::path copy = copies_ / CopyName(versionTime, next);
        // A save renames its new file over stat.dat, so a second name for the old file is a
        // copy that costs neither time nor room.
        std::error_code linkError;
        std::filesystem::create_hard_link(file, copy, linkError);
        if (linkError == std::errc::file_exists) continue;
        if (linkError) CopyBytes(file, copy);
        made_ = copy;
        break;
    }
    // The same version kept earlier (a version restored and replaced again) counts once: at its
    // latest place in the order.
    const std::uint64_t size = std::filesystem::file_size(made_, ec);
    for (const std::string& name : names) {
        if (!ParseCopyName(name)) continue;
        const std::filesystem::path older = copies_ / PathFromUtf8(name);
        std::error_code sizeError;
        if (std::filesystem::file_size(older, sizeError) != size || sizeError) continue;
        if (SameBytes(older, made_)) std::filesystem::remove(older, sizeError);
    }
}

void EarlierVersion::Forget() {
    if (made_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(made_, ec);
    made_.clear();
}

void EarlierVersion::Prune(const CivilDate& today) {
    if (made_.empty()) return;
    // Only a real folder: what a link or a swapped folder leads to is not the program's.
    if (!CopiesFolderProblem(copies_, false).empty()) return;
    // An old copy that cannot be removed costs only room; the save goes on.
    for (const std::string& name :
         CopiesToRemove(CopyFileNames(copies_), today, PathText(made_.filename()))) {
        std::error_code removeError;
        std::filesystem::remove(copies_ / PathFromUtf8(name), removeError);
    }
}

std::string MomentDescription(const LocalTime& time, const RegionalDates& dates) {
    std::string text =
        Cp1250ToUtf8(dates.ShortDate(*EncodeDate(time.date.year, time.date.month, time.date.day)));
    const auto two = [](int value) {
        return std::string{static_cast<char>('0' + value / 10),
                           static_cast<char>('0' + value % 10)};
    };
    return text + ' ' + two(time.hour) + ':' + two(time.minute) + ':' + two(time.second);
}

std::string CountsDescription(std::size_t players, std::size_t tournaments, std::size_t games) {
    return "gracze: " + IntToStr(static_cast<std::int64_t>(players)) +
           ", turnieje: " + IntToStr(static_cast<std::int64_t>(tournaments)) +
           ", partie: " + IntToStr(static_cast<std::int64_t>(games));
}

std::string CopyDescription(const DatabaseCopy& copy, const RegionalDates& dates) {
    const std::string text = MomentDescription(copy.time, dates);
    if (!copy.readable) return text + " – nie można jej odczytać: " + copy.problem;
    return text + " – " + CountsDescription(copy.players, copy.tournaments, copy.games);
}

std::vector<DatabaseCopy> ListCopies(const std::string& startDirectory,
                                     const RegionalDates& dates) {
    const std::filesystem::path copies = CopiesFolder(startDirectory);
    if (const std::string problem = CopiesFolderProblem(copies, false); !problem.empty())
        throw FileError("Nie można odczytać wcześniejszych wersji z " + PathForMessage(copies) +
                        ": " + problem);
    std::vector<std::pair<SaveOrder, DatabaseCopy>> listed;
    const std::optional<DateOrder> order = RememberedDateOrder(startDirectory);
    for (const std::string& name : CopyFileNames(copies)) {
        const std::optional<CopyNameParts> parts = ParseCopyName(name);
        if (!parts) continue;
        DatabaseCopy copy;
        copy.path = copies / PathFromUtf8(name);
        // A copy of the earlier form is named for when it was replaced: the nearest to its saving
        // that is known for sure (a file's own time is lost by a copy to another computer).
        copy.time = parts->time;
        std::string bytes;
        if (ReadWholeFile(copy.path, bytes, copy.problem) == ReadStatus::ok) {
            try {
                const Players players = PlayersOfCopy(std::move(bytes), dates, order);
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
        listed.push_back({OrderOf(name, *parts), std::move(copy)});
    }
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<DatabaseCopy> result;
    result.reserve(listed.size());
    for (auto& entry : listed) result.push_back(std::move(entry.second));
    return result;
}

std::string ReadCopy(const std::filesystem::path& copy, const RegionalDates& dates) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(copy, bytes, error)) {
        case ReadStatus::ok: break;
        case ReadStatus::notFound: throw FileError("Nie ma pliku " + PathForMessage(copy));
        case ReadStatus::failed:
            throw FileError("Nie można odczytać pliku " + PathForMessage(copy) + ": " + error);
    }
    try {
        ParseDatabase(bytes, dates);
    } catch (const AmbiguousDateOrder&) {
        // No damage: which order the dates are in is asked when the restored file is read.
    } catch (const DatabaseError& damage) {
        throw DatabaseError("Kopia " + PathForMessage(copy) +
                                " jest uszkodzona, więc jej nie przywrócono: " + damage.what(),
                            damage.line());
    }
    return bytes;
}

std::optional<std::filesystem::path> RestoreBytes(const std::string& startDirectory,
                                                  const std::string& bytes, const LocalTime& now) {
    const std::filesystem::path database = DatabasePath(startDirectory);
    RemoveLeftoverTemporaries(database);
    AtomicFile file(database, AtomicFile::unlessSame);
    file.Write(bytes);
    EarlierVersion earlier(CopiesFolder(startDirectory));
    try {
        const CommitOutcome outcome =
            file.Commit([&](const std::filesystem::path& target) { earlier.Keep(target, now); });
        if (outcome == CommitOutcome::unchanged) return std::nullopt;
    } catch (const UnsyncedReplacement&) {
        earlier.Prune(now.date);
        throw;
    } catch (...) {
        earlier.Forget();
        throw;
    }
    earlier.Prune(now.date);
    return earlier.made();
}

std::optional<std::filesystem::path> RestoreCopy(const std::string& startDirectory,
                                                 const std::filesystem::path& copy,
                                                 const RegionalDates& dates, const LocalTime& now) {
    return RestoreBytes(startDirectory, ReadCopy(copy, dates), now);
}

}  // namespace rach
