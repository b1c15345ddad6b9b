#include "model/database.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/date_pattern.h"
#include "base/date_time.h"
#include "base/number_text.h"
#include "base/pieces_in_order.h"
#include "base/text.h"
#include "model/database_copies.h"
#include "model/database_reader.h"
#include "model/file_date_format.h"
#include "model/records_on_disk.h"
#include "model/stored_dates.h"
#include "platform/file_io.h"
#include "platform/file_version.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"
#include "platform/usable_cores.h"

namespace rach {

namespace {

constexpr const char* kFileName = "stat.dat";

constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
    "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
    "888990919293949596979899";

// The decimal digits of value, as "%d" writes them, at out; returns the end. The file's numbers
// are short (ratings, points, rounds), so they take a path without a loop.
inline char* FormatInt(char* out, std::int64_t value) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = ~magnitude + 1;
    }
    if (magnitude < 10) {
        *out = static_cast<char>('0' + magnitude);
        return out + 1;
    }
    if (magnitude < 100) {
        std::memcpy(out, kDigitPairs + magnitude * 2, 2);
        return out + 2;
    }
    if (magnitude < 1000) {
        *out = static_cast<char>('0' + magnitude / 100);
        std::memcpy(out + 1, kDigitPairs + (magnitude % 100) * 2, 2);
        return out + 3;
    }
    std::size_t digits = 4;
    for (std::uint64_t rest = magnitude / 10000; rest > 0; rest /= 10) ++digits;
    char* const end = out + digits;
    char* p = end;
    while (magnitude >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + (magnitude % 100) * 2, 2);
        magnitude /= 100;
    }
    if (magnitude >= 10)
        std::memcpy(p - 2, kDigitPairs + magnitude * 2, 2);
    else
        p[-1] = static_cast<char>('0' + magnitude);
    return end;
}

// Copies text to out and tells whether it holds a line feed, eight bytes at a time (the last
// eight overlapping the ones before): the texts are short, and calls to copy and to search them
// cost more than their bytes.
inline bool CopyFindingLineFeed(char* out, std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto copyWord = [](char* to, const char* from) {
        std::uint64_t word;
        std::memcpy(&word, from, sizeof word);
        std::memcpy(to, &word, sizeof word);
        word ^= kOnes * '\n';
        return ((word - kOnes) & ~word & kHighs) != 0;
    };
    const char* const in = text.data();
    const std::size_t size = text.size();
    if (size < 8) {
        bool found = false;
        for (std::size_t i = 0; i < size; ++i) found |= (out[i] = in[i]) == '\n';
        return found;
    }
    bool found = false;
    for (std::size_t i = 0; i + 8 < size; i += 8) found |= copyWord(out + i, in + i);
    return copyWord(out + size - 8, in + size - 8) || found;
}

// The numbers below 1000 (nearly all of the file's) with their blank, four bytes each, so one
// is written with one store.
struct SmallNumbers {
    char text[1000][4];
    constexpr SmallNumbers() : text() {
        for (int n = 0; n < 1000; ++n) {
            char* out = text[n];
            if (n >= 100) *out++ = static_cast<char>('0' + n / 100);
            if (n >= 10) *out++ = static_cast<char>('0' + n / 10 % 10);
            *out++ = static_cast<char>('0' + n % 10);
            *out = ' ';
        }
    }
};
constexpr SmallNumbers kSmallNumbers;

// value as "%d" writes it and a blank, at out; returns the end. Below 1000 four bytes are
// written whatever the length, so the caller leaves room for the longest number.
inline char* NumberAndBlank(char* out, std::int64_t value) {
    if (static_cast<std::uint64_t>(value) < 1000) [[likely]] {
        std::memcpy(out, kSmallNumbers.text[value], 4);
        return out + (value >= 100 ? 4 : value >= 10 ? 3 : 2);
    }
    out = FormatInt(out, value);
    *out++ = ' ';
    return out;
}

// Builds the file's bytes in a buffer written through a cursor; appending field by field to a
// std::string costs more than the rest of the save. The buffer is the caller's and keeps its
// size between pieces, so a save allocates only for its first pieces.
class FileBuilder {
public:
    explicit FileBuilder(std::string& buffer) : buffer_(buffer) {}

    void Text(std::string_view text) {
        Room(text.size() + 2);
        Advance(TextAt(Cursor(), text));
    }
    // A game's line and numbers with one check for room. The fields are taken into locals
    // first: the stores through the cursor could otherwise alias them and make every one a load.
    void Game(const Game_& game) {
        const std::string_view opponent = game.opponent;
        const std::int32_t round = game.round, rank = game.opponentRank, score = game.score,
                           opponentScore = game.opponentScore;
        Room(opponent.size() + 2 + 4 * kNumberRoom);
        Advance(NumbersAt(TextAt(Cursor(), opponent), round, rank, score, opponentScore));
    }
    // Numbers each followed by a blank.
    template <typename... Values>
    void Numbers(Values... values) {
        Room(sizeof...(values) * kNumberRoom);
        Advance(NumbersAt(Cursor(), values...));
    }
    // The bytes built, at the start of the buffer.
    std::string_view Built() const { return {buffer_.data(), used_}; }

private:
    static constexpr std::size_t kNumberRoom = 21;  // sign, 19 digits and the blank

    // The text and its line end at out; returns the end.
    static char* TextAt(char* out, std::string_view text) {
        const std::size_t size = text.size();
        // A field is one line: a line feed inside it (a pasted text) would break every record
        // after it, so it is kept as a blank.
        if (CopyFindingLineFeed(out, text)) [[unlikely]]
            std::replace(out, out + size, '\n', ' ');
        out[size] = '\r';
        out[size + 1] = '\n';
        return out + size + 2;
    }
    template <typename... Values>
    static char* NumbersAt(char* out, Values... values) {
        ((out = NumberAndBlank(out, static_cast<std::int64_t>(values))), ...);
        return out;
    }
    char* Cursor() { return buffer_.data() + used_; }
    void Advance(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void Room(std::size_t bytes) {
        if (used_ + bytes <= buffer_.size()) [[likely]]
            return;
        buffer_.resize(std::max(buffer_.size() * 2, used_ + bytes));
    }

    std::string& buffer_;
    std::size_t used_ = 0;
};

void WritePlayerHeader(const Player_& player, FileBuilder& out) {
    out.Text(player.name);
    out.Text(player.directory);
    out.Numbers(player.tours.size());
}

void WriteTour(const Tour_& tour, std::string_view date, FileBuilder& out) {
    out.Numbers(tour.games.size());
    out.Text(tour.name);
    out.Text(date);
    out.Numbers(tour.rank);
    for (const Game_& game : tour.games) out.Game(game);
}

// Where every tournament has a name of its own, each name is a text somewhere else in memory,
// waited for while nothing else can go on: the texts (one block each, its place known without
// reading it) of the next two tournaments are asked for now.
inline void FetchNamesAhead(Tours::const_iterator tour, Tours::const_iterator end) {
    for (int ahead = 0; ahead < 2; ++ahead) {
        if (++tour == end) return;
        __builtin_prefetch(tour->name.data());
    }
}

// Tournaments of many players share their dates: each is formatted once. The texts stay where
// they are while others are added.
class DateTexts {
public:
    DateTexts(const RegionalDates& dates, const StoredDateFormat& format)
        : dates_(dates), format_(format), plain_(dates_.PlainShape(format)) {}
    const std::string& Of(DateTime day) {
        auto [entry, isNew] = texts_.try_emplace(day);
        if (isNew) entry->second = dates_.StoredDate(day, format_);
        return entry->second;
    }
    // The shape every thread may write the days in itself (see StoredDates::PlainShape).
    const std::optional<DateShape>& plain() const { return plain_; }

private:
    const StoredDates dates_;
    const StoredDateFormat& format_;
    const std::optional<DateShape> plain_;
    std::unordered_map<DateTime, std::string> texts_;
};

// The days one worker wrote last, by a hash of the value: most tournaments of a file share a
// few hundred days, and a day found here costs less than writing it again.
class RecentDays {
public:
    explicit RecentDays(const DateShape& shape) : shape_(shape) {}
    std::string_view Of(DateTime day) {
        const auto bits = std::bit_cast<std::uint64_t>(day);
        Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kBits)];
        if (entry.size == 0 || entry.bits != bits) {
            const std::string text = ShapedDate(DecodeDate(day), shape_);
            if (text.size() > sizeof entry.text) {
                entry.size = 0;
                long_ = text;
                return long_;
            }
            std::memcpy(entry.text, text.data(), text.size());
            entry.size = static_cast<std::uint8_t>(text.size());
            entry.bits = bits;
        }
        return {entry.text, entry.size};
    }

private:
    static constexpr int kBits = 11;
    struct Entry {
        std::uint64_t bits = 0;
        std::uint8_t size = 0;  // 0: empty
        char text[23];
    };
    const DateShape shape_;
    std::array<Entry, std::size_t{1} << kBits> entries_{};
    std::string long_;
};

// The workers' buffers, kept from one save to the next: a save's pieces fill about a megabyte
// each, and buffers made anew each time cost their pages' first touches (the system hands
// every page out zeroed) and their growing, a tenth of a save where the cores are few. A
// buffer grown past a few pieces (one very large tournament) is not kept.
class KeptBuffers {
public:
    using Set = std::array<std::string, kMostSavingThreads>;

    static std::unique_ptr<Set> Take() {
        const std::lock_guard guard(Lock());
        std::unique_ptr<Set>& kept = Kept();
        return kept ? std::move(kept) : std::make_unique<Set>();
    }
    static void Give(std::unique_ptr<Set> set) {
        for (std::string& buffer : *set)
            if (buffer.size() > kLargest) std::string().swap(buffer);
        const std::lock_guard guard(Lock());
        Kept() = std::move(set);
    }

private:
    static constexpr std::size_t kLargest = std::size_t{4} << 20;
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::unique_ptr<Set>& Kept() {
        static std::unique_ptr<Set> kept;
        return kept;
    }
};

// The file cut into pieces of whole tournaments, about a megabyte each, made on several threads
// and written in their order. Each piece's records are formatted by its worker, and so are its
// dates where they are plain numbers in a shape; dates the system's formatter writes (it is not
// to be shared) are formatted when their piece is cut, one thread at a time.
class SavePieces final : public PieceSteps {
public:
    static constexpr std::size_t kWorkers = kMostSavingThreads;

    using Sink = std::function<void(std::string_view)>;
    SavePieces(const Players& players, DateTexts& dates, Sink sink)
        : player_(players.begin()),
          end_(players.end()),
          dates_(dates),
          sink_(std::move(sink)),
          buffers_(KeptBuffers::Take()) {
        if (dates_.plain())
            for (std::unique_ptr<RecentDays>& days : recentDays_)
                days = std::make_unique<RecentDays>(*dates_.plain());
    }

    ~SavePieces() { KeptBuffers::Give(std::move(buffers_)); }
    SavePieces(const SavePieces&) = delete;
    SavePieces& operator=(const SavePieces&) = delete;

    // No piece is taken after this (the bytes so far told all that was asked).
    void Stop() { stopped_.store(true, std::memory_order_relaxed); }

    bool Take(std::size_t worker) override {
        if (stopped_.load(std::memory_order_relaxed)) return false;
        Piece& piece = pieces_[worker];
        piece.spans.clear();
        piece.dates.clear();
        // The first pieces are small, so that the writing starts soon.
        const std::size_t wanted = wanted_;
        wanted_ = std::min(kLinesPerPiece, wanted_ * 2);
        std::size_t lines = 0;
        while (player_ != end_ && lines < wanted) {
            if (!inPlayer_) {
                if (player_->tours.empty()) {
                    ++player_;
                    continue;
                }
                tour_ = player_->tours.begin();
                inPlayer_ = true;
                piece.spans.push_back({&*player_, true, tour_, tour_});
                lines += 3;
            } else {
                piece.spans.push_back({&*player_, false, tour_, tour_});
            }
            Span& span = piece.spans.back();
            const Tours::const_iterator tours = player_->tours.end();
            const bool plainDates = dates_.plain().has_value();
            while (tour_ != tours && lines < wanted) {
                if (!plainDates) piece.dates.push_back(&dates_.Of(tour_->date));
                lines += 4 + tour_->games.size();
                ++tour_;
            }
            span.end = tour_;
            if (tour_ == tours) {
                inPlayer_ = false;
                ++player_;
            }
        }
        return !piece.spans.empty();
    }

    std::string_view Make(std::size_t worker) override {
        Piece& piece = pieces_[worker];
        FileBuilder out((*buffers_)[worker]);
        RecentDays* const days = recentDays_[worker].get();
        std::size_t date = 0;
        for (const Span& span : piece.spans) {
            if (span.withHeader) WritePlayerHeader(*span.player, out);
            for (auto tour = span.begin; tour != span.end; ++tour) {
                FetchNamesAhead(tour, span.end);
                WriteTour(*tour, days ? days->Of(tour->date) : *piece.dates[date++], out);
            }
        }
        return out.Built();
    }

    void Write(std::string_view bytes) override { sink_(bytes); }

private:
    // A game is about 37 bytes, as much as a line; a tournament adds four lines of its own.
    static constexpr std::size_t kLinesPerPiece = 28'000;
    static constexpr std::size_t kFirstLines = 2'000;

    // Tournaments [begin, end) of one player, after the player's own lines when withHeader.
    struct Span {
        const Player_* player;
        bool withHeader;
        Tours::const_iterator begin, end;
    };
    struct Piece {
        std::vector<Span> spans;
        std::vector<const std::string*> dates;  // of the piece's tournaments, in order (not plain)
    };

    Players::const_iterator player_, end_;
    Tours::const_iterator tour_;  // the next tournament of *player_ while inPlayer_
    bool inPlayer_ = false;
    std::size_t wanted_ = kFirstLines;  // lines of the next piece
    DateTexts& dates_;
    Sink sink_;
    std::atomic<bool> stopped_{false};
    std::array<Piece, kWorkers> pieces_;
    std::unique_ptr<KeptBuffers::Set> buffers_;
    // Where the dates are plain; 64 KiB each, too much for the stack of every thread that saves.
    std::array<std::unique_ptr<RecentDays>, kWorkers> recentDays_;
};

}  // namespace

namespace {

DateShape WrittenShape(const State& state, const RegionalDates& dates) {
    return state.databaseDates ? *state.databaseDates : StoredDates(dates).StoredShape();
}

std::string Readings(const std::vector<std::string>& texts,
                     const std::vector<AmbiguousDateOrder::Reading>& readings) {
    std::string message;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const AmbiguousDateOrder::Reading& reading = readings[i];
        message += i == 0 ? "" : i + 1 == readings.size() ? " albo " : ", ";
        message += "jako " + reading.formatName + " (" + DateOrderName(reading.order);
        for (std::size_t example = 0; example < reading.meanings.size(); ++example)
            message +=
                (example == 0 ? ": " : ", ") + texts[example] + " to " + reading.meanings[example];
        message += ")";
    }
    return message;
}

}  // namespace

AmbiguousDateOrder::AmbiguousDateOrder(std::size_t line, std::vector<std::string> exampleTexts,
                                       std::vector<Reading> readings)
    : DatabaseError("Plik " + std::string(kFileName) + ": daty od wiersza " + std::to_string(line) +
                        " można odczytać na " + (readings.size() == 2 ? "dwa" : "trzy") +
                        " sposoby: " + Readings(exampleTexts, readings) +
                        ", a nic w pliku nie wskazuje, w której kolejności zapisano dzień i "
                        "miesiąc",
                    line),
      exampleTexts_(std::move(exampleTexts)),
      readings_(std::move(readings)) {}

std::filesystem::path DatabasePath(const std::filesystem::path& startDirectory) {
    return startDirectory / kFileName;
}

Players ParseDatabase(std::string bytes, const RegionalDates& dates, StoredDateFormat* dateFormat,
                      std::optional<DateOrder> dateOrder) {
    DatabaseRead read = ReadDatabaseBytes(std::move(bytes), dates, dateOrder);
    if (dateFormat) *dateFormat = read.dateFormat;
    return std::move(read.players);
}

std::string FormatDatabase(const Players& players, const RegionalDates& dates,
                           const StoredDateFormat& dateFormat) {
    DateTexts dateTexts(dates, dateFormat);
    std::string bytes;
    FileBuilder out(bytes);
    for (const Player_& player : players) {
        if (player.tours.empty()) continue;
        WritePlayerHeader(player, out);
        for (const Tour_& tour : player.tours) WriteTour(tour, dateTexts.Of(tour.date), out);
    }
    bytes.resize(out.Built().size());
    return bytes;
}

namespace {

// The order that decides dates read both ways: the one chosen, else the one remembered. A
// choice is remembered (the order the dates were then read in); a plain reading changes
// nothing in the folder.
std::optional<DatabaseRead> ReadInKnownOrder(const std::filesystem::path& startDirectory,
                                             const FileStamp& stamp, const RegionalDates& dates,
                                             bool keep, std::optional<DateOrder> chosenOrder) {
    const std::optional<DateOrder> remembered = RememberedDateOrder(startDirectory);
    std::optional<DatabaseRead> read =
        ReadDatabaseFile(DatabasePath(startDirectory), stamp, dates, keep, 0, 0,
                         chosenOrder ? chosenOrder : remembered);
    if (chosenOrder && read && read->dateOrder && read->dateOrder != remembered)
        RememberDateOrder(startDirectory, *read->dateOrder);
    return read;
}

}  // namespace

void LoadDatabase(State& state, const RegionalDates& dates, std::optional<DateOrder> chosenOrder) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    // Taken before the file is opened: a file replaced in between then fails the save's check
    // rather than passing it.
    const FileClock clock = ReadFileClock();
    const FileVersion version = VersionOf(path);
    const FileStamp stamp = StampOf(path);
    const bool onlyTheFile = state.players.empty();
    std::optional<DatabaseRead> read =
        ReadInKnownOrder(state.startDirectory, stamp, dates, true, chosenOrder);
    if (!read) {
        state.databaseStamp = FileStamp{};
        state.databaseDates.reset();
        state.onDisk.reset();
        return;
    }
    state.players.splice(state.players.end(), read->players);
    state.databaseStamp = stamp;
    state.databaseDates = read->dateFormat;
    if (onlyTheFile)
        FoundOnDisk(state, version, clock);
    else
        state.onDisk.reset();
}

DatabaseCounts CountDatabase(const std::filesystem::path& startDirectory,
                             const RegionalDates& dates, std::optional<DateOrder> chosenOrder) {
    const std::optional<DatabaseRead> read = ReadInKnownOrder(
        startDirectory, StampOf(DatabasePath(startDirectory)), dates, false, chosenOrder);
    return read ? read->counts : DatabaseCounts{};
}

std::optional<DateOrder> WrittenDateOrder(const State& state, const RegionalDates& dates) {
    return DateOrderOf(WrittenShape(state, dates).order);
}

// The writer may make a temporary file while the others run: a Ctrl+C must come to it, the
// thread that knows the file, not to a maker that would end the program first.
void WriteSavePieces(SavePieces& pieces) {
    WritePiecesInOrder(pieces, ThreadsFor(SavePieces::kWorkers, 1, SavePieces::kWorkers),
                       StartThreadsWithoutEndingSignals);
}

void FormatDatabaseInPieces(const State& state, const RegionalDates& dates,
                            const std::function<void(std::string_view)>& sink) {
    DateTexts dateTexts(dates, state.databaseDates);
    SavePieces pieces(state.players, dateTexts, sink);
    WriteSavePieces(pieces);
}

bool DatabaseFileMatches(const State& state, const RegionalDates& dates) {
    if (StillOnDisk(state, DatabasePath(state.startDirectory))) return true;
    SameBytesCheck check(DatabasePath(state.startDirectory));
    DateTexts dateTexts(dates, state.databaseDates);
    SavePieces* running = nullptr;
    SavePieces pieces(state.players, dateTexts, [&](std::string_view bytes) {
        if (!check.Next(bytes)) running->Stop();
    });
    running = &pieces;
    WriteSavePieces(pieces);
    return check.Same();
}

bool RecordsDifferFromFile(const State& state, const RegionalDates& dates) {
    const bool noRecords = std::all_of(state.players.begin(), state.players.end(),
                                       [](const Player_& player) { return player.tours.empty(); });
    if (noRecords && !StampOf(DatabasePath(state.startDirectory)).exists) return false;
    return !DatabaseFileMatches(state, dates);
}

SaveOutcome SaveDatabase(State& state, const RegionalDates& dates, const LocalTime& now,
                         const std::filesystem::path& alsoAs) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    RemoveLeftoverTemporaries(path);
    // Records unchanged since they were found to be the file's, which is still that version, are
    // not formatted again (Ctrl+S twice).
    if (StillOnDisk(state, path)) return SaveOutcome::unchanged;
    state.onDisk.reset();
    const FileClock clock = ReadFileClock();
    const FileVersion compared = VersionOf(path);
    // Bytes equal to the file's write nothing: no temporary file, no copy, no rename.
    AtomicFile file(path, AtomicFile::unlessSame);
    DateTexts dateTexts(dates, state.databaseDates);
    SavePieces pieces(state.players, dateTexts,
                      [&file](std::string_view bytes) { file.Write(bytes); });
    WriteSavePieces(pieces);

    EarlierVersion earlier(CopiesFolder(state.startDirectory));
    const auto keepEarlier = [&](const std::filesystem::path& target) {
        earlier.Keep(target, now);
        if (!alsoAs.empty()) file.AlsoAs(alsoAs);
    };
    Committed committed;
    try {
        if (state.databaseStamp)
            committed = file.CommitUnlessChanged(*state.databaseStamp, ".nowy", keepEarlier);
        else
            committed.outcome = file.Commit(keepEarlier);
    } catch (const UnsyncedReplacement&) {
        // The new file is in place all the same: it is the one the next save compares with.
        earlier.Prune(now.date);
        if (state.databaseStamp) state.databaseStamp = StampOf(file.target());
        throw;
    } catch (...) {
        earlier.Forget();
        throw;
    }
    switch (committed.outcome) {
        case CommitOutcome::keptBeside:
            throw FileError("Plik " + PathForMessage(file.target()) +
                            " zmienił się od wczytania (zmienił go inny program), więc go nie "
                            "zastąpiono; nowe dane zapisano w pliku " +
                            PathForMessage(committed.keptAs));
        case CommitOutcome::unchanged:
            // Whoever wrote the file, it holds these records now.
            if (state.databaseStamp) state.databaseStamp = StampOf(file.target());
            FoundOnDisk(state, compared, clock);
            return SaveOutcome::unchanged;
        case CommitOutcome::replaced: break;
    }
    // Only where the file's dates could be read in another order does the folder need to know
    // which it is (never for day.month.year with dots, as Polish settings write it).
    const DateShape written = WrittenShape(state, dates);
    if (const std::optional<DateOrder> order = DateOrderOf(written.order);
        order && DatesCanReadInAnotherOrder(written) &&
        order != RememberedDateOrder(state.startDirectory))
        RememberDateOrder(state.startDirectory, *order);
    earlier.Prune(now.date);
    if (state.databaseStamp) state.databaseStamp = StampOf(file.target());
    return SaveOutcome::written;
}

}  // namespace rach
