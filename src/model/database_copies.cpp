#include "model/database_copies.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "base/compression.h"
#include "base/number_text.h"
#include "base/text.h"
#include "model/copy_delta.h"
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
// After kSuffix: a version kept as a difference (model/copy_delta).
constexpr std::string_view kDifferenceMark = ".z";
// "YYYY-MM-DD-HHMMSS"
constexpr std::string_view kStampShape = "dddd-dd-dd-dddddd";
// The order's digits: at least this many, so that names sort by it in a file manager for the
// first million saves; more digits after that.
constexpr std::size_t kOrderDigits = 6;
constexpr std::size_t kMaxOrderDigits = 18;

// Every tenth version in the order of saves is kept deflated whole instead of as a difference:
// a damaged or removed copy then costs at most the nine older ones that lead through it.
constexpr std::uint64_t kWholeEvery = 10;

// The version an earlier one is kept as a difference from: the next kept after it, or nothing.
std::uint64_t BaseOrderFor(std::uint64_t order, std::uint64_t nextKeptOrder) {
    return order % kWholeEvery == 0 ? kNoBaseOrder : nextKeptOrder;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits alone, which CopyTime has checked by then; its longest field is the four-digit
// year, so the int cannot overflow.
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

// The work a save leaves for kopie/, on a thread of its own.
class CopiesWork {
public:
    ~CopiesWork() { Finish(); }
    void Start(std::function<void()> work) {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (thread_.joinable()) thread_.join();
        // What fails here costs only room: the versions stay as they were.
        auto quietly = [work = std::move(work)] {
            try {
                work();
            } catch (...) {}
        };
        try {
            thread_ = std::thread(quietly);
        } catch (const std::system_error&) {
            // No thread to be had: the save has replaced the file already, so it must not fail
            // now; the work is done before it returns instead.
            quietly();
        }
    }
    void Finish() {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::thread thread_;
};

CopiesWork& Work() {
    static CopiesWork work;
    return work;
}

std::string UnreadableDifference(const std::string& baseName) {
    return "nie da się jej odtworzyć z nowszej kopii " + baseName +
           " (tamta jest uszkodzona albo jej brak); wybierz inną kopię";
}

// Reads the versions of one copies folder, newest first at best: a difference is read from the
// version it leads to, and the last version read is kept for the next, older one.
class VersionChain {
public:
    explicit VersionChain(std::filesystem::path copies) : copies_(std::move(copies)) {
        for (const std::string& name : CopyFileNames(copies_))
            if (const std::optional<CopyNameParts> parts = ParseCopyName(name);
                parts && parts->order)
                // A whole file and a difference of the same place (a difference written, then
                // the work stopped before the whole file went): the whole file is read.
                if (const auto [at, added] = byOrder_.try_emplace(*parts->order, name);
                    !added && !parts->difference)
                    at->second = name;
    }

    // The version's bytes, with ReadWholeFile's statuses; failed with the reason for a
    // difference that cannot be read back.
    ReadStatus Read(const std::string& name, std::string& bytes, std::string& problem) {
        const std::filesystem::path path = copies_ / PathFromUtf8(name);
        const std::optional<CopyNameParts> parts = ParseCopyName(name);
        std::string own;
        if (const ReadStatus status = ReadWholeFile(path, own, problem); status != ReadStatus::ok)
            return status;
        if (parts && parts->difference) {
            std::optional<std::string> version = FromDifference(own, *parts, problem);
            if (!version) return ReadStatus::failed;
            own = std::move(*version);
        }
        if (parts && parts->order) {
            last_ = own;
            lastOrder_ = *parts->order;
        }
        bytes = std::move(own);
        return ReadStatus::ok;
    }

private:
    // The version a difference holds, from the version it leads to (none for one kept whole);
    // nothing, with the reason in problem, when it cannot be had.
    std::optional<std::string> FromDifference(std::string_view delta, const CopyNameParts& parts,
                                              std::string& problem) {
        const std::optional<CopyDeltaHeader> header = ReadCopyDeltaHeader(delta);
        if (!header || (header->baseOrder != kNoBaseOrder && header->baseOrder <= *parts.order)) {
            problem = "zapis różnicy jest uszkodzony; wybierz inną kopię";
            return std::nullopt;
        }
        if (header->baseOrder == kNoBaseOrder) {
            std::optional<std::string> version = ApplyCopyDelta(delta, {});
            if (!version) problem = "zapis kopii jest uszkodzony; wybierz inną kopię";
            return version;
        }
        const auto base = byOrder_.find(header->baseOrder);
        const std::string baseName =
            base != byOrder_.end() ? base->second : CopyName(parts.time, header->baseOrder);
        if (!lastOrder_ || *lastOrder_ != header->baseOrder) {
            std::string baseBytes;
            std::string baseProblem;
            if (base == byOrder_.end() ||
                Read(base->second, baseBytes, baseProblem) != ReadStatus::ok) {
                problem = UnreadableDifference(baseName);
                return std::nullopt;
            }
        }
        std::optional<std::string> version = ApplyCopyDelta(delta, last_);
        if (!version) problem = UnreadableDifference(baseName);
        return version;
    }

    std::filesystem::path copies_;
    std::map<std::uint64_t, std::string> byOrder_;
    std::optional<std::uint64_t> lastOrder_;
    std::string last_;
};

// Whether a whole file holds exactly these bytes (read only when size and checksum agree).
bool SameAsFile(const std::filesystem::path& file, const std::string& bytes) {
    std::string read;
    std::string error;
    return ReadWholeFile(file, read, error) == ReadStatus::ok && read == bytes;
}

// A version's difference from the newer one written in place of what it was kept as.
void WriteDifference(const std::filesystem::path& copies, const CopyNameParts& parts,
                     const std::string& oldName, std::string_view version,
                     std::uint32_t versionChecksum, std::string_view newer,
                     std::uint32_t newerChecksum, std::uint64_t newerOrder) {
    const std::filesystem::path target =
        copies / PathFromUtf8(CopyName(parts.time, *parts.order, true));
    RemoveLeftoverTemporaries(target);
    AtomicFile out(target);
    out.Write(MakeCopyDelta(version, versionChecksum, newer, newerChecksum, newerOrder));
    out.Commit();
    if (copies / PathFromUtf8(oldName) != target) {
        std::error_code ec;
        std::filesystem::remove(copies / PathFromUtf8(oldName), ec);
    }
}

// A version's bytes on the walk from the newest: a whole file read as it is, a difference from
// the next kept version (newer, of newerOrder) where it leads there, else through the chain.
// Only what the walk holds is held: no version is kept twice in memory.
bool ReadNext(VersionChain& chain, const std::filesystem::path& copies, const std::string& name,
              const std::optional<CopyDeltaHeader>& header, const std::string& newer,
              std::uint64_t newerOrder, std::string& bytes) {
    std::string problem;
    if (!ParseCopyName(name)->difference)
        return ReadWholeFile(copies / PathFromUtf8(name), bytes, problem) == ReadStatus::ok;
    if (header && header->baseOrder == newerOrder && !newer.empty()) {
        std::string delta;
        if (ReadWholeFile(copies / PathFromUtf8(name), delta, problem) != ReadStatus::ok)
            return false;
        std::optional<std::string> version = ApplyCopyDelta(delta, newer);
        if (!version) return false;
        bytes = std::move(*version);
        return true;
    }
    return chain.Read(name, bytes, problem) == ReadStatus::ok;
}

// After a save: the versions the rule no longer keeps go, so does an older one of the same
// bytes as the newest (the ring holds distinct versions), and every kept version but the newest
// becomes its difference from the next kept after it. Only the versions down to the last that
// changes are read.
void TidyCopies(const std::filesystem::path& copies, const CivilDate& today,
                const std::string& keep) {
    const std::vector<std::string> names = CopyFileNames(copies);
    const std::vector<std::string> removedNames = CopiesToRemove(names, today, keep);
    const std::set<std::string> removed(removedNames.begin(), removedNames.end());

    struct Entry {
        std::string name;
        CopyNameParts parts;
        std::optional<CopyDeltaHeader> header;  // of a difference
        bool remove = false;
    };
    std::vector<Entry> entries;
    for (const std::string& name : names) {
        const std::optional<CopyNameParts> parts = ParseCopyName(name);
        if (!parts) continue;
        if (!parts->order) {
            // The earlier form is always a whole file: nothing leads to it.
            std::error_code ec;
            if (removed.contains(name)) std::filesystem::remove(copies / PathFromUtf8(name), ec);
            continue;
        }
        entries.push_back({name, *parts, std::nullopt, removed.contains(name)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.parts.order != b.parts.order ? *a.parts.order > *b.parts.order
                                              : !a.parts.difference && b.parts.difference;
    });
    // A difference beside the whole file of its place (its whole file could not be removed):
    // the whole file is the version, and its difference is written again below, over that one.
    // Beside the newest, which stays whole, the difference only goes.
    for (std::size_t i = 1; i < entries.size();) {
        if (*entries[i].parts.order != *entries[i - 1].parts.order) {
            ++i;
            continue;
        }
        if (i == 1) {
            std::error_code ec;
            std::filesystem::remove(copies / PathFromUtf8(entries[i].name), ec);
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (entries.empty()) return;

    std::string problem;
    for (Entry& entry : entries) {
        if (!entry.parts.difference || entry.remove) continue;
        std::string head;
        std::FILE* file = nullptr;
        if (OpenRegularFile(copies / PathFromUtf8(entry.name), file, problem) != ReadStatus::ok)
            continue;
        head.resize(256);
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
        entry.header = ReadCopyDeltaHeader(head);
    }

    // The newest, whole: what the next kept version is a difference from.
    VersionChain chain(copies);
    std::string newer;
    if (!ReadNext(chain, copies, entries[0].name, entries[0].header, {}, 0, newer)) return;
    std::uint32_t newerChecksum = Checksum(newer);
    std::uint64_t newerOrder = *entries[0].parts.order;
    const std::uint64_t newestSize = newer.size();
    const std::uint32_t newestChecksum = newerChecksum;

    // The last place whose file changes: a kept version not yet a difference from the next
    // kept one, or one that says it holds the newest's bytes (the same version kept again).
    std::optional<std::uint64_t> newerKept = newerOrder;
    std::size_t lastChanged = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.remove) continue;
        if (!entry.header ||
            entry.header->baseOrder != BaseOrderFor(*entry.parts.order, *newerKept) ||
            (entry.header->size == newestSize && entry.header->checksum == newestChecksum))
            lastChanged = i;
        newerKept = *entry.parts.order;
    }
    // A version that goes makes the next kept one change too.
    const auto changeNextKept = [&](std::size_t from) {
        for (std::size_t j = from + 1; j < entries.size(); ++j)
            if (!entries[j].remove) {
                lastChanged = std::max(lastChanged, j);
                return;
            }
    };

    std::size_t done = 1;  // the versions before this place are as they must be
    for (; done <= lastChanged && done < entries.size(); ++done) {
        Entry& entry = entries[done];
        if (entry.remove) continue;
        std::string bytes;
        if (!ReadNext(chain, copies, entry.name, entry.header, newer, newerOrder, bytes)) break;
        const std::uint32_t checksum = entry.header ? entry.header->checksum : Checksum(bytes);
        if (bytes.size() == newestSize && checksum == newestChecksum &&
            SameAsFile(copies / PathFromUtf8(entries[0].name), bytes)) {
            entry.remove = true;
            changeNextKept(done);
            continue;
        }
        if (const std::uint64_t baseOrder = BaseOrderFor(*entry.parts.order, newerOrder);
            !entry.header || entry.header->baseOrder != baseOrder) {
            const bool whole = baseOrder == kNoBaseOrder;
            WriteDifference(copies, entry.parts, entry.name, bytes, checksum,
                            whole ? std::string_view{} : std::string_view{newer},
                            whole ? Checksum({}) : newerChecksum, baseOrder);
        }
        newer = std::move(bytes);
        newerChecksum = checksum;
        newerOrder = *entry.parts.order;
    }
    // What goes goes once no version kept leads to it: past where the reading stopped, the
    // versions are as they were.
    std::set<std::uint64_t> ledTo;
    for (std::size_t i = done; i < entries.size(); ++i)
        if (entries[i].header && !entries[i].remove) ledTo.insert(entries[i].header->baseOrder);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!entries[i].remove || ledTo.contains(*entries[i].parts.order)) continue;
        std::error_code ec;
        std::filesystem::remove(copies / PathFromUtf8(entries[i].name), ec);
    }
}

}  // namespace

std::filesystem::path CopiesFolder(const std::filesystem::path& startDirectory) {
    return startDirectory / kCopiesFolderName;
}

std::string CopyName(const LocalTime& versionTime, std::uint64_t order, bool difference) {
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
    if (difference) name += kDifferenceMark;
    return name;
}

std::optional<CopyNameParts> ParseCopyName(std::string_view name) {
    const bool difference = name.ends_with(kDifferenceMark);
    if (difference) name.remove_suffix(kDifferenceMark.size());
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
    // Only numbered versions are ever kept as differences.
    if (rest.empty()) return difference ? std::nullopt : std::optional(parts);
    const std::string_view order = rest.substr(1);
    if (rest[0] != '-' || order.size() < kOrderDigits || order.size() > kMaxOrderDigits ||
        !AllDigits(order))
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(order.data(), order.data() + order.size(), value);
    parts.order = value;
    parts.difference = difference;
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
    FinishCopiesWork();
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
    // The same version kept earlier (a version restored and replaced again) counts once, at its
    // latest place: Prune's work removes the older one.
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
    Work().Start([copies = copies_, today, keep = PathText(made_.filename())] {
        TidyCopies(copies, today, keep);
    });
}

void FinishCopiesWork() { Work().Finish(); }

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

std::vector<DatabaseCopy> ListCopies(const std::filesystem::path& startDirectory,
                                     const RegionalDates& dates) {
    const std::filesystem::path copies = CopiesFolder(startDirectory);
    if (const std::string problem = CopiesFolderProblem(copies, false); !problem.empty())
        throw FileError("Nie można odczytać wcześniejszych wersji z " + PathForMessage(copies) +
                        ": " + problem);
    FinishCopiesWork();
    // Newest first, so that each difference is read from the version read just before it.
    std::vector<std::pair<SaveOrder, std::string>> names;
    const std::vector<std::string> files = CopyFileNames(copies);
    const std::set<std::string> fileSet(files.begin(), files.end());
    for (const std::string& name : files)
        if (const std::optional<CopyNameParts> parts = ParseCopyName(name))
            // A difference beside the whole file of its place is the same version once more.
            if (!parts->difference ||
                !fileSet.contains(name.substr(0, name.size() - kDifferenceMark.size())))
                names.push_back({OrderOf(name, *parts), name});
    std::sort(names.begin(), names.end(), std::greater<>());
    VersionChain chain(copies);
    std::vector<std::pair<SaveOrder, DatabaseCopy>> listed;
    const std::optional<DateOrder> dateOrder = RememberedDateOrder(startDirectory);
    for (const auto& [order, name] : names) {
        const std::optional<CopyNameParts> parts = ParseCopyName(name);
        DatabaseCopy copy;
        copy.path = copies / PathFromUtf8(name);
        // A copy of the earlier form is named for when it was replaced: the nearest to its saving
        // that is known for sure (a file's own time is lost by a copy to another computer).
        copy.time = parts->time;
        std::string bytes;
        if (chain.Read(name, bytes, copy.problem) == ReadStatus::ok) {
            try {
                const Players players = PlayersOfCopy(std::move(bytes), dates, dateOrder);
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
    FinishCopiesWork();
    std::string bytes;
    std::string error;
    std::filesystem::path path = copy;
    std::string name = PathText(copy.filename());
    std::optional<CopyNameParts> parts = ParseCopyName(name);
    std::error_code ec;
    // A copy asked for by the name it had before a later save made it a difference (as a list
    // or a message named it then) is that difference.
    if (parts && parts->order && !parts->difference &&
        std::filesystem::symlink_status(copy, ec).type() == std::filesystem::file_type::not_found) {
        const std::filesystem::path later = copy.parent_path() / PathFromUtf8(name + ".z");
        if (std::filesystem::symlink_status(later, ec).type() ==
            std::filesystem::file_type::regular) {
            path = later;
            name = PathText(later.filename());
            parts = ParseCopyName(name);
        }
    }
    const bool difference = parts && parts->difference;
    const ReadStatus status = difference ? VersionChain(path.parent_path()).Read(name, bytes, error)
                                         : ReadWholeFile(path, bytes, error);
    if (status == ReadStatus::failed && difference && std::filesystem::exists(path, ec))
        throw DatabaseError("Kopia " + PathForMessage(copy) +
                                " jest uszkodzona, więc jej nie przywrócono: " + error,
                            0);
    switch (status) {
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

std::optional<std::filesystem::path> RestoreBytes(const std::filesystem::path& startDirectory,
                                                  const std::string& bytes, const LocalTime& now) {
    FinishCopiesWork();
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

std::optional<std::filesystem::path> RestoreCopy(const std::filesystem::path& startDirectory,
                                                 const std::filesystem::path& copy,
                                                 const RegionalDates& dates, const LocalTime& now) {
    return RestoreBytes(startDirectory, ReadCopy(copy, dates), now);
}

}  // namespace rach
