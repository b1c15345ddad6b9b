#include "model/database_reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "base/text.h"
#include "base/text_stream.h"
#include "base/worker_pool.h"
#include "model/file_date_format.h"
#include "model/name_table.h"
#include "model/node_allocator.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/read_ahead.h"
#include "platform/usable_cores.h"

namespace rach {

namespace {

constexpr const char* kFileName = "stat.dat";

// A distinct date text of a reading and what it reads as in each format.
struct DateText {
    SharedText text;
    FileDateFormat::Scan scan;
};

// The distinct date texts one reader met, for all its parts: a file repeats its days across
// players, so each reader scans a text once, not once a part. Kept in blocks that never move
// until the first reading has read every part's dates: the first reading reads those of a part
// done while the reader adds more, through the blocks as they were when the part ended.
class DateScans {
public:
    std::size_t size() const { return size_; }
    const DateText& operator[](std::size_t index) const {
        return blocks_[index / kBlock][index % kBlock];
    }
    void push_back(DateText text) {
        if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<DateText[]>(kBlock));
        blocks_[size_ / kBlock][size_ % kBlock] = std::move(text);
        ++size_;
    }

    // The texts so far, as a part that ended now sees them.
    struct Seen {
        std::shared_ptr<const DateScans> owner;
        std::vector<const DateText*> blocks;
        const DateText& operator[](std::size_t index) const {
            return blocks[index / kBlock][index % kBlock];
        }
    };
    static Seen SeenNow(const std::shared_ptr<const DateScans>& scans) {
        Seen seen{scans, {}};
        seen.blocks.reserve(scans->blocks_.size());
        for (const std::unique_ptr<DateText[]>& block : scans->blocks_)
            seen.blocks.push_back(block.get());
        return seen;
    }

private:
    static constexpr std::size_t kBlock = 256;
    std::vector<std::unique_ptr<DateText[]>> blocks_;
    std::size_t size_ = 0;
};

// A date line that a part of the file met, read after the parts before it: a date's reading
// depends on every date line before it. day: its tournament's (nothing when the records are not
// kept; the first reading finds the days by these addresses at once rather than by walking the
// part's lists, a cache miss after another); text: its index among its reader's date texts, or
// with kUnscanned the place of its text among the part's unscanned ones; line: its line within
// the part.
struct LaterDate {
    DateTime* day;
    std::uint32_t text;
    std::uint32_t line;
    static constexpr std::uint32_t kUnscanned = std::uint32_t{1} << 31;
};
// In blocks, not one array: a part's dates are held until the first reading comes to it, and an
// array grown twice over as they come holds the old and the new at once.
using LaterDates = std::deque<LaterDate>;
using UnscannedTexts = std::deque<char>;  // each: its size (4 bytes), its bytes

// The opponents' texts of one load, for all its readers: each reader finds a name in a table of
// its own first, and only a name new to it here; a name met by several readers is then one text,
// not one for each of them. At the start of a load every reader meets new names at once: behind
// one lock they waited for one another longer than the whole reading of their parts took, so the
// names are spread over kShards tables by their hash, each with a lock of its own.
class SharedNames {
public:
    SharedText Intern(std::string_view name, std::uint64_t hash) {
        Shard& shard = shards_[hash % kShards];
        const std::lock_guard guard(shard.lock);
        return shard.names.Intern(name, hash);
    }

private:
    static constexpr std::size_t kShards = 16;
    struct Shard {
        std::mutex lock;
        SharedText::Arena arena;
        NameTable names{&arena};
    };
    Shard shards_[kShards];
};

// A part's reading given up: the reading has ended before it, or the part has more lines than
// its dates can note.
struct Cancelled {};

// Reads the records (kKeep) or only reads through them, counting them: one reading and one rule of
// what a valid file is, whether its records are kept or not.
template <bool kKeep>
class Reader {
public:
    Reader(TextStream& in, const RegionalDates& dates, SharedNames& sharedOpponents,
           std::optional<DateOrder> knownOrder = std::nullopt)
        : in_(in),
          dates_(dates),
          sharedOpponents_(sharedOpponents),
          dateFormat_(dates, knownOrder) {}

    // Reads a part of the file from now on, from the stream's position: its counts from zero,
    // its date lines kept in laterDates, to be read later by another reader (that of the part
    // before), not read here. The tables of names and dates stay: the part's texts share the
    // ones before.
    // unscanned: the texts of the part's date lines that its reader does not scan.
    void BeginPart(LaterDates* laterDates, UnscannedTexts* unscanned) {
        laterDates_ = laterDates;
        unscanned_ = unscanned;
        counts_ = {};
    }

    // Where reading stops between two records: positions in the stream, ascending; next: the
    // first one that may still be met.
    void StopAt(const std::vector<std::size_t>* stops, std::size_t next,
                const std::atomic<bool>* cancel = nullptr) {
        stops_ = stops;
        nextStop_ = next;
        cancel_ = cancel;
    }
    // The stop reading ended at (after ReadRecords returned true).
    std::size_t stop() const { return nextStop_; }
    // Reads on past the stop it ended at.
    void PassStop() { ++nextStop_; }

    // Reads records into players (when kept) up to a stop (true) or the file's end (false).
    // firstRecord: no record was read before the stream's position.
    bool ReadRecords(Players& players, bool firstRecord) {
        for (;;) {
            if (stops_) {
                const std::size_t at = in_.position();
                while (nextStop_ < stops_->size() && (*stops_)[nextStop_] < at) ++nextStop_;
                if (nextStop_ < stops_->size() && (*stops_)[nextStop_] == at) return true;
                if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw Cancelled{};
            }
            const std::optional<std::size_t> emptyLines =
                SkipToRecord(firstRecord && counts_.players == 0);
            if (!emptyLines) return false;
            ++counts_.players;
            Player_& player = kKeep ? players.emplace_back() : scratch_.player;
            // The lines passed were the name's and then the directory's, empty once trimmed.
            if (*emptyLines == 0) Text(player.name);
            if (*emptyLines <= 1) Directory(player.directory);
            const std::int32_t tourCount = Count("ujemna liczba turniejów");
            counts_.tours += static_cast<std::size_t>(tourCount);
            for (std::int32_t t = 0; t < tourCount; ++t) {
                Tour_& tour = kKeep ? player.tours.emplace_back() : scratch_.tour;
                const std::int32_t gameCount = Count("ujemna liczba partii");
                counts_.games += static_cast<std::size_t>(gameCount);
                TourName(tour.name);
                Date(tour.date);
                tour.rank = Int();
                for (std::int32_t g = 0; g < gameCount; ++g) {
                    Game_& game = kKeep ? tour.games.emplace_back() : scratch_.game;
                    Opponent(game.opponent);
                    game.round = Int();
                    game.opponentRank = Int();
                    game.score = Int();
                    game.opponentScore = Int();
                }
            }
        }
    }

    // The records of a part read by another reader, which ended where this one is: its dates
    // are read here, in the file's order, from what the part's reader scanned of their texts.
    // linesBefore: the line feeds before the part.
    void Take(Players& players, Players& partPlayers, const DatabaseCounts& partCounts,
              const LaterDates& partDates, const DateScans::Seen& partTexts,
              const UnscannedTexts& unscanned, std::size_t linesBefore) {
        std::string text;
        for (const LaterDate& date : partDates) {
            DateTime* const day = date.day ? date.day : &scratch_.tour.date;
            const std::size_t line = linesBefore + date.line;
            if ((date.text & LaterDate::kUnscanned) == 0) {
                const DateText& text = partTexts[date.text];
                ReadDate(text.scan, text.text, day, line);
            } else {
                ReadDateText(UnscannedAt(unscanned, date.text & ~LaterDate::kUnscanned, text), day,
                             line);
            }
        }
        players.splice(players.end(), partPlayers);
        counts_.players += partCounts.players;
        counts_.tours += partCounts.tours;
        counts_.games += partCounts.games;
    }

    // After the last record: the format of the file's dates.
    void Finish() {
        FileDateFormat::Result dates = dateFormat_.Finish();
        if (!dates.ambiguous.empty()) {
            std::vector<std::string> texts;
            for (const std::string& text : dates.exampleTexts) texts.push_back(Cp1250ToUtf8(text));
            std::vector<AmbiguousDateOrder::Reading> readings;
            for (FileDateFormat::Reading& reading : dates.ambiguous) {
                std::vector<std::string> meanings;
                for (const DateTime day : reading.examples) meanings.push_back(DayInWords(day));
                readings.push_back(
                    {reading.order, std::move(reading.formatName), std::move(meanings)});
            }
            throw AmbiguousDateOrder(firstDateLine_, std::move(texts), std::move(readings));
        }
        dateFormatFound_ = dates.format;
        dateOrderFound_ = dates.order;
    }

    // The format the file's dates were read in (after Read).
    const StoredDateFormat& dateFormat() const { return dateFormatFound_; }
    const std::optional<DateOrder>& dateOrder() const { return dateOrderFound_; }
    const DatabaseCounts& counts() const { return counts_; }
    // The distinct date texts met so far, for the dates kept to be read later.
    DateScans::Seen DateTextsSeen() const { return DateScans::SeenNow(dateScans_); }

private:
    // Passes the bytes of 32 or less before a record, which trimming its first text fields
    // would drop; returns how many line feeds were among them, or nothing at the end of the
    // file. White space after the last record ends the file; any other byte there (NUL, as in
    // a file of zeros, or another control byte) could not begin a record, so it is damage, as is
    // a file that holds no record at all. Passed without being held, however long.
    static constexpr char kDosEndOfFile = '\x1A';

    std::optional<std::size_t> SkipToRecord(bool firstRecord) {
        const std::size_t startLine = in_.lineNumber();
        std::size_t controlLine = 0;  // the first line with a control byte that is no white space
        int controlByte = 0;
        std::size_t countLine = 0;  // ... such a byte where the count is read ("%d" stops there)
        for (;;) {
            const int next = in_.SkipWhile(IsBlank);
            if (next > 32) break;
            if (next < 0) {
                if (controlLine) Damaged(ByteText(controlByte) + kNoRecordStart, controlLine);
                if (firstRecord) Damaged(kNoRecord, startLine);
                return std::nullopt;
            }
            const std::size_t line = in_.lineNumber();
            if (next == kDosEndOfFile && !controlLine) {
                // Old DOS editors end a text file with Ctrl+Z: the end, as it was for them.
                in_.SkipWhile([](char c) { return c == kDosEndOfFile; });
                if (in_.SkipWhile(IsBlank) < 0) {
                    if (firstRecord) Damaged(kNoRecord, startLine);
                    return std::nullopt;
                }
            }
            if (!controlLine) {
                controlLine = line;
                controlByte = next;
            }
            if (!countLine && line >= startLine + 2) countLine = line;
            in_.SkipWhile([](char c) { return IsSpaceOrControl(c) && !IsBlank(c); });
        }
        if (countLine) Damaged("oczekiwano liczby", countLine);
        return in_.lineNumber() - startLine;
    }

    static std::string ByteText(int byte) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        return std::string("bajt 0x") + kHex[byte >> 4] + kHex[byte & 15];
    }

    // The writer ends every text field with a line end and every number with a blank, so a
    // field that runs into the end of the file is a cut file, not a shorter database.
    void Text(std::string& field) {
        const std::size_t line = in_.lineNumber();
        // Built whole, not assigned: assigning would round the capacity up to twice the short
        // buffer, a larger heap block for most names.
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if constexpr (kKeep) field = std::string(text);
    }

    // A site's folder: a control byte in it would reach the system as another name than the
    // rules on folders saw (a NUL cuts it short), so it is damage.
    void Directory(std::string& field) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if (const std::string problem = ControlByteProblem(text); !problem.empty())
            Damaged("katalog rachowników " + problem, line);
        if constexpr (kKeep) field = std::string(text);
    }

    // One text for each distinct opponent (or tournament name) of the file, shared by all games
    // (tournaments) that name it.
    void Name(SharedText& field, NameTable& names) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if constexpr (kKeep) field = names.Intern(text);
    }

    void Opponent(SharedText& field) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if constexpr (kKeep) {
            const std::uint64_t hash = NameTable::Hash(text);
            field =
                opponents_.Intern(text, hash, [&] { return sharedOpponents_.Intern(text, hash); });
        }
    }

    // Tournament names repeat less than opponents: a file may give each tournament a name of its
    // own, and the table would then hold every one of them until the reading ends. Past
    // kMostTourNames it starts again; names met again after that get a text of their own.
    void TourName(SharedText& field) {
        if (tourNames_.size() >= kMostTourNames) [[unlikely]]
            tourNames_.Clear();
        Name(field, tourNames_);
    }

    // Six numbers a game: the refusals are built apart, so that the reading of a number stays
    // inline in the loop.
    std::int32_t Int() {
        std::int32_t value = 0;
        const TextStream::IntResult result = in_.ReadInt(value);
        if (result != TextStream::IntResult::ok || in_.eof()) [[unlikely]]
            NotANumber(result);
        return value;
    }

    [[noreturn, gnu::noinline, gnu::cold]] void NotANumber(TextStream::IntResult result) {
        if (result == TextStream::IntResult::noNumber)
            Damaged(in_.eof() ? "oczekiwano liczby, a plik się kończy" : "oczekiwano liczby");
        if (result == TextStream::IntResult::outOfRange) Damaged("liczba poza zakresem 32 bitów");
        Damaged(kCut);
    }

    // A negative count would make the following lines read as new players.
    std::int32_t Count(const char* negative) {
        const std::int32_t count = Int();
        if (count < 0) Damaged(negative);
        return count;
    }

    // day stays where it is: the format found at the end may read its line otherwise. Each
    // distinct text is scanned once, by the reader that meets it.
    // Each distinct text is scanned once, by the reader that meets it, up to kMostDateTexts of
    // them: a file may give every tournament a day of its own, and the scans of a part's lines
    // are held until the first reading comes to the part. Past that a part keeps the texts new
    // to its reader as they are, for the first reading to scan; the first reading scans such
    // a text of its own lines without keeping the scan.
    void Date(DateTime& day) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if (!laterDates_) return ReadDateText(text, &day, line);
        DateTime* const kept = kKeep ? &day : nullptr;
        // A part longer than this is read by the reading before it.
        if (line > std::numeric_limits<std::uint32_t>::max()) throw Cancelled{};
        const std::size_t index = ScanIndexOf(text);
        if (index != kNotScanned) {
            if (index >= LaterDate::kUnscanned) throw Cancelled{};
            laterDates_->push_back(
                {kept, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(line)});
            return;
        }
        const std::size_t at = unscanned_->size();
        if (at >= LaterDate::kUnscanned || text.size() > std::numeric_limits<std::uint32_t>::max())
            throw Cancelled{};
        const auto size = static_cast<std::uint32_t>(text.size());
        const auto* const sizeBytes = reinterpret_cast<const char*>(&size);
        unscanned_->insert(unscanned_->end(), sizeBytes, sizeBytes + sizeof size);
        unscanned_->insert(unscanned_->end(), text.begin(), text.end());
        laterDates_->push_back({kept, static_cast<std::uint32_t>(at) | LaterDate::kUnscanned,
                                static_cast<std::uint32_t>(line)});
    }

    static constexpr std::size_t kNotScanned = static_cast<std::size_t>(-1);
    // The index of text's scan in dateScans_, scanned now if it is new and there is room;
    // kNotScanned when there is none.
    std::size_t ScanIndexOf(std::string_view text) {
        if (dateTexts_.size() >= kMostDateTexts) {
            const std::optional<std::size_t> index = dateTexts_.Find(text);
            return index ? *index : kNotScanned;
        }
        const std::size_t index = dateTexts_.IndexOf(text);
        if (index == dateScans_->size())
            dateScans_->push_back({dateTexts_[index], dateFormat_.ScanText(text)});
        return index;
    }

    // A date line read here, in the file's order.
    void ReadDateText(std::string_view text, DateTime* day, std::size_t line) {
        if (const std::size_t index = ScanIndexOf(text); index != kNotScanned) {
            const DateText& scanned = (*dateScans_)[index];
            return ReadDate(scanned.scan, scanned.text, day, line);
        }
        ReadDate(dateFormat_.ScanText(text), text, day, line);
    }

    // The text at at, copied into text.
    static std::string_view UnscannedAt(const UnscannedTexts& unscanned, std::size_t at,
                                        std::string& text) {
        std::uint32_t size = 0;
        const auto from = unscanned.begin() + static_cast<std::ptrdiff_t>(at);
        std::copy(from, from + sizeof size, reinterpret_cast<char*>(&size));
        text.assign(from + sizeof size, from + sizeof size + size);
        return text;
    }

    void ReadDate(const FileDateFormat::Scan& scan, std::string_view text, DateTime* day,
                  std::size_t line) {
        if (!firstDateLine_) firstDateLine_ = line;
        switch (dateFormat_.Read(scan, day)) {
            case FileDateFormat::Line::read: return;
            case FileDateFormat::Line::otherFormat:
                throw DatabaseError("Plik " + std::string(kFileName) + ": data " +
                                        QuoteForMessage(text) + " w wierszu " + LineText(line) +
                                        " ma inny format niż daty wcześniejszych wierszy (" +
                                        dateFormat_.FormatsSoFar() +
                                        "); popraw ją w pliku na ten sam format",
                                    line);
            case FileDateFormat::Line::notADate: break;
        }
        // Most often a file from other regional settings, so the file is not called damaged.
        throw DatabaseError("Plik " + std::string(kFileName) + ": data " + QuoteForMessage(text) +
                                " w wierszu " + LineText(line) +
                                " nie pasuje do formatu daty ustawień regionalnych (" +
                                dates_.shortPattern() + ")",
                            line);
    }

    static std::string LineText(std::size_t line) {
        return IntToStr(static_cast<std::int64_t>(line));
    }
    [[noreturn]] void Damaged(const std::string& reason) { Damaged(reason, in_.lineNumber()); }
    [[noreturn]] static void Damaged(const std::string& reason, std::size_t line) {
        throw DatabaseError("Plik " + std::string(kFileName) + " jest uszkodzony w wierszu " +
                                LineText(line) + ": " + reason,
                            line);
    }

    static constexpr std::size_t kMostTourNames = 1024;
    static constexpr std::size_t kMostDateTexts = 2048;
    static constexpr const char* kCut = "plik urywa się w środku wiersza";
    static constexpr const char* kNoRecordStart = " tam, gdzie powinien zaczynać się zapis gracza";
    static constexpr const char* kNoRecord = "plik nie jest pusty, ale nie zawiera żadnego gracza";

    TextStream& in_;
    const RegionalDates& dates_;
    SharedNames& sharedOpponents_;
    SharedText::Arena arena_;  // of the tables' texts
    NameTable opponents_;
    NameTable tourNames_{&arena_};
    NameTable dateTexts_{&arena_};
    std::shared_ptr<DateScans> dateScans_ =
        std::make_shared<DateScans>();  // by index in dateTexts_
    FileDateFormat dateFormat_;
    LaterDates* laterDates_ = nullptr;
    UnscannedTexts* unscanned_ = nullptr;
    const std::vector<std::size_t>* stops_ = nullptr;
    std::size_t nextStop_ = 0;
    const std::atomic<bool>* cancel_ = nullptr;
    std::size_t firstDateLine_ = 0;
    StoredDateFormat dateFormatFound_;
    std::optional<DateOrder> dateOrderFound_;
    DatabaseCounts counts_;
    // Where the records read go when they are not kept; the days read are needed until the end
    // only to be rewritten, so all may share one.
    struct {
        Player_ player;
        Tour_ tour;
        Game_ game;
    } scratch_;
};

// Parts are worth reading at once from this size on; no more readers than kMostReadingThreads,
// for the memory each takes while the records are kept (a buffer, its own tables of names) and
// for the cores. The file is cut into more parts than readers, about a megabyte each, taken by the
// readers one after another: a reader slowed by other work on the machine then reads fewer of them
// instead of holding up the whole load.
constexpr std::size_t kLeastPartBytes = std::size_t{4} << 20;
constexpr std::size_t kTakenPartBytes = std::size_t{1} << 20;
constexpr std::size_t kMostPartsPerReader = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers written at the beginning of a line: how many there are (up to most) and where
// the last of them ends.
std::size_t LeadingNumbers(std::string_view line, std::size_t most, std::size_t& end) {
    std::size_t count = 0, at = 0;
    while (count < most) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t first = at;
        while (at < line.size() && IsDigit(line[at])) ++at;
        if (at == first || at - first > 9 || at == line.size() || line[at] != ' ') break;
        end = at;
        ++count;
    }
    return count;
}

// A place in window where a player's record may begin, as the writer writes one: a line of a
// game's four numbers and the player's name, the directory's line, the counts of tournaments and
// games before the first tournament's name, the date's line. The place is the end of the fourth
// number. Only a guess: a part is taken only where the reading before it ends exactly there.
// Only whole lines are looked at, so a window's first place is also that of any longer window.
std::optional<std::size_t> RecordStartIn(std::string_view window) {
    std::size_t lineStarts[5];
    std::size_t lines = 0;
    std::size_t at = window.find('\n');
    while (at != std::string_view::npos) {
        lineStarts[lines < 5 ? lines : 4] = at + 1;
        if (lines < 5) ++lines;
        if (lines == 5) {
            const auto line = [&](int i) {
                return window.substr(lineStarts[i], lineStarts[i + 1] - 1 - lineStarts[i]);
            };
            std::size_t end = 0, countsEnd = 0;
            const std::string_view date = line(3);
            if (LeadingNumbers(line(0), 4, end) == 4 &&
                LeadingNumbers(line(2), 3, countsEnd) == 2 && !date.empty() && date.size() < 24 &&
                IsDigit(date[0]) &&
                date.find_first_not_of("0123456789./-\r") == std::string_view::npos)
                return lineStarts[0] + end;
            std::copy(lineStarts + 1, lineStarts + 5, lineStarts);
            lines = 4;
        }
        at = window.find('\n', at + 1);
    }
    return std::nullopt;
}

bool SeekTo(std::FILE* file, std::size_t position) {
    return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

// Where the window of part k (from 1) begins: at its share of the file.
std::size_t PartWindowAt(std::size_t size, std::size_t parts, std::size_t k) {
    return size / parts * k;
}

// Where the parts after the first begin, ascending: guessed from a window at each part's
// share of the file, read a few kilobytes at a time up to 64 KiB (most records begin within the
// first few).
std::vector<std::size_t> PartStarts(std::FILE* file, std::size_t size, std::size_t parts) {
    constexpr std::size_t kFirstWindow = std::size_t{4} << 10;
    constexpr std::size_t kWindow = std::size_t{64} << 10;
    std::vector<std::size_t> starts;
    std::string window;
    for (std::size_t k = 1; k < parts; ++k) {
        const std::size_t from = PartWindowAt(size, parts, k);
        if (!SeekTo(file, from)) break;
        window.clear();
        std::optional<std::size_t> start;
        for (std::size_t want = kFirstWindow;; want *= 2) {
            const std::size_t had = window.size();
            window.resize(want);
            const std::size_t got = std::fread(window.data() + had, 1, want - had, file);
            window.resize(had + got);
            start = RecordStartIn(window);
            if (start || got < want - had || want == kWindow) break;
        }
        if (start && (starts.empty() || from + *start > starts.back()))
            starts.push_back(from + *start);
    }
    return starts;
}

// A file not in the system's cache: the windows PartStarts reads are asked for at once, so the
// disk serves them together rather than one wait after another while every reader waits for
// the starts (a cold 37 MB file: check 30 ms before, 22 ms after). The parts themselves are
// left to the system's read-ahead of each reader, which follows the readers in the file's order;
// a read-ahead of the whole file first made the windows near its end wait for all of it.
void ReadAheadPartWindows(std::FILE* file, std::size_t size, std::size_t parts) {
    constexpr std::size_t kWindowAsked = std::size_t{16} << 10;
    std::vector<FileRange> windows;
    for (std::size_t k = 1; k < parts; ++k)
        windows.push_back({PartWindowAt(size, parts, k), kWindowAsked});
    ReadAheadWhenNotCached(file, size, windows);
}

// One part of the file, read by a reader of its own from its start to the first stop after it
// where it ends exactly (or to the file's end).
struct Part {
    std::size_t start = 0;
    Players players;
    DatabaseCounts counts;
    LaterDates dates;
    DateScans::Seen dateTexts;
    UnscannedTexts unscannedDates;
    bool read = false;       // false: damage, a failure, or not a record's start after all
    bool toFileEnd = false;  // else it ended at stops[stop]
    std::size_t stop = 0;
    std::size_t lines = 0;  // line feeds passed

    // Taken by the calling thread, unless another thread has taken it.
    bool Take() {
        int free = kFree;
        return state_.compare_exchange_strong(free, kTaken, std::memory_order_acquire);
    }

private:
    friend class Parts;
    static constexpr int kFree = 0, kTaken = 1, kDone = 2;
    std::atomic<int> state_{kFree};  // kDone: read (or given up), the fields above final
};

// Taking in a part read by a thread costs the first reading about an eighth of reading it
// (measured with a million games).
constexpr double kTakeToReadCost = 1.0 / 8;

// How many of segments parts the first reading reads itself (its own part, before the first
// stop, among them) beside threads others, so that it ends with them: share + (segments -
// share) * kTakeToReadCost = (segments - share) / threads. At least its own part.
std::size_t FirstReadingShare(std::size_t segments, std::size_t threads) {
    const double perThread = 1.0 / static_cast<double>(threads);
    const double share = static_cast<double>(segments) * (perThread - kTakeToReadCost) /
                         (1 + perThread - kTakeToReadCost);
    return std::clamp<std::size_t>(static_cast<std::size_t>(share), 1, segments);
}

// The parts after the first and the threads that read them, stopped and joined however the
// reading ends. The threads take the parts in the file's order from the end of the first
// reading's share on, then those before it that the first reading has not come to: from the
// file's beginning, the part the first reading comes to next would always be one a thread has
// just begun, and with one thread the two would take turns rather than read at once. The first
// reading also takes in every part the threads read, so its share is smaller than theirs.
class Parts {
public:
    explicit Parts(const std::vector<std::size_t>& starts) : parts_(starts.size()) {
        for (std::size_t k = 0; k < starts.size(); ++k) parts_[k].start = starts[k];
    }
    ~Parts() {
        cancel_ = true;
        if (readerThreads_) readerThreads_->Finish();
    }

    // Up to count reader threads, each running read until it returns; the first reading reads
    // what they leave (all of it where no thread could be started). readOn: the first reading
    // reads on through the parts no thread has begun, else it waits for each (its share is
    // then its own part alone).
    void Start(std::size_t count, bool readOn, std::function<void()> read) {
        read_ = std::move(read);
        if (count > 0) readerThreads_.emplace(1 + count);
        const std::size_t threads = readerThreads_ ? readerThreads_->size() - 1 : 0;
        readers_ = threads;
        if (threads == 0) {
            Abandon();
            return;
        }
        if (readOn) firstForThreads_ = FirstReadingShare(parts_.size() + 1, threads) - 1;
        // One item a thread: the calling thread, busy with the first reading, never takes one
        // before every thread has.
        readerThreads_->Start(threads, 1, readEach_);
    }

    // The next part for a reader thread to read; nothing when none is left.
    Part* Next() {
        while (!cancel_.load(std::memory_order_relaxed)) {
            const std::size_t taken = next_.fetch_add(1, std::memory_order_relaxed);
            if (taken >= parts_.size()) return nullptr;
            Part& part = parts_[(firstForThreads_ + taken) % parts_.size()];
            if (part.Take()) return &part;
        }
        return nullptr;
    }
    // A reader thread ends: after the last, nothing is waited for.
    void ReaderLeft() {
        if (readers_.fetch_sub(1, std::memory_order_acq_rel) == 1) Abandon();
    }

    // The part taken is read (or given up): its fields are final.
    void Done(Part& part) {
        {
            const std::lock_guard guard(doneLock_);
            part.state_.store(Part::kDone, std::memory_order_relaxed);
        }
        doneChanged_.notify_all();
    }
    void WaitDone(const Part& part) {
        std::unique_lock guard(doneLock_);
        doneChanged_.wait(
            guard, [&] { return part.state_.load(std::memory_order_relaxed) == Part::kDone; });
    }

    Part& operator[](std::size_t index) { return parts_[index]; }
    std::size_t size() const { return parts_.size(); }
    const std::atomic<bool>& cancel() const { return cancel_; }

private:
    // Every part no thread has taken is given up unread.
    void Abandon() {
        for (Part& part : parts_)
            if (part.Take()) Done(part);
    }

    std::vector<Part> parts_;  // parts_[k] begins at stops[k]
    std::atomic<std::size_t> next_{0};
    std::size_t firstForThreads_ = 0;
    std::atomic<std::size_t> readers_{0};
    std::atomic<bool> cancel_{false};
    // A part done is told under a lock (std::atomic's wait is not sound on every system's
    // library yet).
    std::mutex doneLock_;
    std::condition_variable doneChanged_;
    std::function<void()> read_;
    const WorkerPool::Work readEach_ = [this](std::size_t, std::size_t) { read_(); };
    std::optional<WorkerPool> readerThreads_;  // last: stopped before the rest goes
};

template <bool kKeep>
void ReadPart(Reader<kKeep>& reader, TextStream& in, std::FILE* file, Part& part, std::size_t index,
              const std::vector<std::size_t>& stops, const std::atomic<bool>& cancel) {
    try {
        if (SeekTo(file, part.start)) {
            in.Restart(part.start, 0);
            reader.BeginPart(&part.dates, &part.unscannedDates);
            reader.StopAt(&stops, index + 1, &cancel);
            part.toFileEnd = !reader.ReadRecords(part.players, false);
            part.stop = reader.stop();
            part.lines = in.lineNumber() - 1;
            part.counts = reader.counts();
            part.dateTexts = reader.DateTextsSeen();
            part.read = !in.readError();
        }
    } catch (...) {
        part.read = false;
    }
    if (!part.read) {
        part.players.clear();
        part.dates.clear();
        part.dateTexts = {};
        part.unscannedDates.clear();
    }
}

// A reader thread: the parts it takes, one after another, with one buffer and one set of tables
// of names for all of them.
template <bool kKeep>
void ReadParts(Parts& parts, SharedNames& sharedOpponents, const std::vector<std::size_t>& stops,
               const std::filesystem::path& path, const FileStamp& expected,
               const RegionalDates& dates) {
    try {
        node_pool::ThreadRuns runs;
        std::FILE* opened = nullptr;
        std::string error;
        if (OpenRegularFile(path, opened, error) == ReadStatus::ok) {
            std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
            // Opened after the stamp: the same stamp now means the same file was opened.
            if (StampOf(path) == expected) {
                TextStream in(file.get());
                Reader<kKeep> reader(in, dates, sharedOpponents);
                while (Part* part = parts.Next()) {
                    ReadPart(reader, in, file.get(), *part,
                             static_cast<std::size_t>(part - &parts[0]), stops, parts.cancel());
                    parts.Done(*part);
                }
            }
        }
    } catch (...) {
        // Out of memory before a part was taken: the first reading reads the rest.
    }
    parts.ReaderLeft();
}

DatabaseError Unreadable(const std::filesystem::path& path, const std::string& reason) {
    return DatabaseError("Nie można odczytać pliku " + PathForMessage(path) + ": " + reason, 0);
}

// Reads in from its beginning; with file, the stream's source, the parts that begin at stops
// are read at once by threads, up to readers of them. readOn: the first reading reads on
// through a part no thread has begun rather than wait for one.
template <bool kKeep>
DatabaseRead ReadStream(TextStream& in, std::FILE* file, const std::filesystem::path& path,
                        const FileStamp& expected, const std::vector<std::size_t>& stops,
                        std::size_t readers, bool readOn, const RegionalDates& dates,
                        std::optional<DateOrder> knownOrder) {
    node_pool::ThreadRuns runs;
    DatabaseRead result;
    SharedNames sharedOpponents;
    Reader<kKeep> reader(in, dates, sharedOpponents, knownOrder);
    if (in.Peek() < 0) return result;  // an empty file is an empty database
    Parts parts(stops);
    if (!stops.empty()) {
        parts.Start(std::min(readers, stops.size()), readOn, [&] {
            ReadParts<kKeep>(parts, sharedOpponents, stops, path, expected, dates);
        });
        reader.StopAt(&stops, 0);
    }
    while (reader.ReadRecords(result.players, true)) {
        Part& part = parts[reader.stop()];
        if (readOn && part.Take()) {
            reader.PassStop();
            continue;
        }
        parts.WaitDone(part);
        if (!part.read) {
            reader.PassStop();
            continue;
        }
        // The stream reads on after the part, where the part ended.
        if (!part.toFileEnd && !SeekTo(file, stops[part.stop]))
            throw Unreadable(path, ErrnoText(EIO));
        const std::size_t linesBefore = in.lineNumber() - 1;
        reader.Take(result.players, part.players, part.counts, part.dates, part.dateTexts,
                    part.unscannedDates, linesBefore);
        LaterDates().swap(part.dates);
        part.dateTexts = {};
        UnscannedTexts().swap(part.unscannedDates);
        ++result.partsTaken;
        if (part.toFileEnd) break;
        in.Restart(stops[part.stop], linesBefore + part.lines);
    }
    reader.Finish();
    result.counts = reader.counts();
    result.dateFormat = reader.dateFormat();
    result.dateOrder = reader.dateOrder();
    return result;
}

}  // namespace

DatabaseRead ReadDatabaseBytes(std::string bytes, const RegionalDates& dates,
                               std::optional<DateOrder> knownOrder) {
    TextStream in(std::move(bytes));
    return ReadStream<true>(in, nullptr, {}, {}, {}, 0, false, dates, knownOrder);
}

std::optional<DatabaseRead> ReadDatabaseFile(const std::filesystem::path& path,
                                             const FileStamp& expected, const RegionalDates& dates,
                                             bool keep, std::size_t parts, std::size_t readers,
                                             std::optional<DateOrder> knownOrder) {
    // A file that is there but cannot be read is not an empty database: the next save would
    // overwrite it.
    std::FILE* opened = nullptr;
    std::string error;
    switch (OpenRegularFile(path, opened, error)) {
        case ReadStatus::notFound: return std::nullopt;
        case ReadStatus::failed: throw Unreadable(path, error);
        case ReadStatus::ok: break;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // As many parts as its size is worth: the first reading may read on through a part no
    // reader has begun when it reaches it (given parts are each waited for).
    const bool readOn = parts == 0;
    if (readers == 0 || readers > parts) readers = parts;
    // One seek reaches every part of a file of this size on every system.
    // A file replaced between the stamp and the opening is read on its own: its parts could
    // not be told from another file's.
    if (ec || size > static_cast<std::uintmax_t>(std::numeric_limits<long>::max()) ||
        StampOf(path) != expected) {
        parts = readers = 1;
    } else if (parts == 0) {
        readers = ThreadsFor(static_cast<std::size_t>(size), kLeastPartBytes, kMostReadingThreads);
        parts = readers == 1
                    ? 1
                    : std::clamp<std::size_t>(static_cast<std::size_t>(size) / kTakenPartBytes,
                                              readers, readers * kMostPartsPerReader);
    }
    std::vector<std::size_t> stops;
    if (parts > 1) {
        ReadAheadPartWindows(file.get(), static_cast<std::size_t>(size), parts);
        stops = PartStarts(file.get(), static_cast<std::size_t>(size), parts);
        if (!SeekTo(file.get(), 0)) throw Unreadable(path, ErrnoText(EIO));
    }
    // The first reading is one of the readers; the others are threads.
    const std::size_t threads = readers - 1;
    TextStream in(file.get());
    DatabaseRead read = keep ? ReadStream<true>(in, file.get(), path, expected, stops, threads,
                                                readOn, dates, knownOrder)
                             : ReadStream<false>(in, file.get(), path, expected, stops, threads,
                                                 readOn, dates, knownOrder);
    if (in.readError()) throw Unreadable(path, ErrnoText(EIO));
    return read;
}

}  // namespace rach
