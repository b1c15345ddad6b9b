#include "model/database.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "base/number_text.h"
#include "base/text.h"
#include "base/text_stream.h"
#include "model/database_copies.h"
#include "model/name_table.h"
#include "model/overlapped_writer.h"
#include "platform/file_date_format.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"

namespace rach {

namespace {

constexpr const char* kFileName = "stat.dat";

// Reads the records (kKeep) or only reads through them, counting them: one reading and one rule of
// what a valid file is, whether its records are kept or not.
template <bool kKeep>
class Reader {
public:
    Reader(TextStream& in, const RegionalDates& dates)
        : in_(in), dates_(dates), dateFormat_(dates) {}

    // The records, or none when they are not kept; counts() tells how many were read.
    Players Read() {
        Players players;
        if (in_.Peek() < 0) return players;  // an empty file is an empty database
        while (const std::optional<std::size_t> emptyLines = SkipToRecord(counts_.players == 0)) {
            ++counts_.players;
            Player_& player = kKeep ? players.emplace_back() : scratch_.player;
            // The lines passed were the name's and then the directory's, empty once trimmed.
            if (*emptyLines == 0) Text(player.name);
            if (*emptyLines <= 1) Text(player.directory);
            const std::int32_t tourCount = Count("ujemna liczba turniejów");
            counts_.tours += static_cast<std::size_t>(tourCount);
            for (std::int32_t t = 0; t < tourCount; ++t) {
                Tour_& tour = kKeep ? player.tours.emplace_back() : scratch_.tour;
                const std::int32_t gameCount = Count("ujemna liczba partii");
                counts_.games += static_cast<std::size_t>(gameCount);
                Name(tour.name, tourNames_);
                Date(tour.date);
                tour.rank = Int();
                for (std::int32_t g = 0; g < gameCount; ++g) {
                    Game_& game = kKeep ? tour.games.emplace_back() : scratch_.game;
                    Name(game.opponent, opponents_);
                    game.round = Int();
                    game.opponentRank = Int();
                    game.score = Int();
                    game.opponentScore = Int();
                }
            }
        }
        const FileDateFormat::Result dates = dateFormat_.Finish();
        if (!dates.undecided.empty()) {
            std::string names;
            for (const std::string& name : dates.undecided)
                names += (names.empty() ? "" : " i ") + name;
            throw DatabaseError(
                "Plik " + std::string(kFileName) + ": daty od wiersza " + LineText(firstDateLine_) +
                    " można odczytać w formatach " + names +
                    ", a format daty ustawień regionalnych (" + dates_.shortPattern() +
                    ") nie wskazuje żadnego z nich; uruchom program w ustawieniach regionalnych, "
                    "w których dzień i miesiąc stoją w kolejności dat tego pliku",
                firstDateLine_);
        }
        dateFormatFound_ = dates.format;
        return players;
    }

    // The format the file's dates were read in (after Read).
    const StoredDateFormat& dateFormat() const { return dateFormatFound_; }
    const DatabaseCounts& counts() const { return counts_; }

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

    // One text for each distinct opponent (or tournament name) of the file, shared by all games
    // (tournaments) that name it.
    void Name(SharedText& field, NameTable& names) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if constexpr (kKeep) field = names.Intern(text);
    }

    std::int32_t Int() {
        std::int32_t value = 0;
        const TextStream::IntResult result = in_.ReadInt(value);
        if (result == TextStream::IntResult::noNumber)
            Damaged(in_.eof() ? "oczekiwano liczby, a plik się kończy" : "oczekiwano liczby");
        if (result == TextStream::IntResult::outOfRange) Damaged("liczba poza zakresem 32 bitów");
        if (in_.eof()) Damaged(kCut);
        return value;
    }

    // A negative count would make the following lines read as new players.
    std::int32_t Count(const char* negative) {
        const std::int32_t count = Int();
        if (count < 0) Damaged(negative);
        return count;
    }

    // day stays where it is: the format found at the end may read its line otherwise.
    void Date(DateTime& day) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        if (!firstDateLine_) firstDateLine_ = line;
        switch (dateFormat_.Read(text, &day)) {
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

    static constexpr const char* kCut = "plik urywa się w środku wiersza";
    static constexpr const char* kNoRecordStart = " tam, gdzie powinien zaczynać się zapis gracza";
    static constexpr const char* kNoRecord = "plik nie jest pusty, ale nie zawiera żadnego gracza";

    TextStream& in_;
    const RegionalDates& dates_;
    NameTable opponents_;
    NameTable tourNames_;
    FileDateFormat dateFormat_;
    std::size_t firstDateLine_ = 0;
    StoredDateFormat dateFormatFound_;
    DatabaseCounts counts_;
    // Where the records read go when they are not kept; the days read are needed until the end
    // only to be rewritten, so all may share one.
    struct {
        Player_ player;
        Tour_ tour;
        Game_ game;
    } scratch_;
};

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
// std::string costs more than the rest of the save. Full buffers go to the sink (when there is
// one), so a save never holds the whole file in memory.
class FileBuilder {
public:
    // Receives each full buffer; called once per chunk, never per field.
    struct Sink {
        virtual void Write(std::string_view bytes) = 0;

    protected:
        ~Sink() = default;
    };

    // Without a sink the text is built whole and grows as needed, so a small database does not
    // cost a chunk.
    explicit FileBuilder(Sink* sink = nullptr) : sink_(sink) {
        if (sink_) buffer_.resize(kChunk);
    }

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
    // The bytes not yet given to the sink.
    std::string Finish() {
        if (sink_) {
            sink_->Write(std::string_view(buffer_.data(), used_));
            used_ = 0;
            return {};
        }
        buffer_.resize(used_);
        return std::move(buffer_);
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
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
        Grow(bytes);
    }
    void Grow(std::size_t bytes) {
        if (sink_) {
            sink_->Write(std::string_view(buffer_.data(), used_));
            used_ = 0;
        }
        if (used_ + bytes > buffer_.size())
            buffer_.resize(std::max(buffer_.size() * 2, used_ + bytes));
    }

    Sink* sink_;
    std::string buffer_;
    std::size_t used_ = 0;
};

void WriteFields(const Players& players, const RegionalDates& dates,
                 const StoredDateFormat& dateFormat, FileBuilder& out) {
    // Tournaments of many players share their dates: each is formatted once.
    std::unordered_map<DateTime, std::string> dateTexts;
    for (const Player_& player : players) {
        if (player.tours.empty()) continue;
        out.Text(player.name);
        out.Text(player.directory);
        out.Numbers(player.tours.size());
        for (const Tour_& tour : player.tours) {
            auto [entry, isNew] = dateTexts.try_emplace(tour.date);
            if (isNew) entry->second = dates.StoredDate(tour.date, dateFormat);
            out.Numbers(tour.games.size());
            out.Text(tour.name);
            out.Text(entry->second);
            out.Numbers(tour.rank);
            for (const Game_& game : tour.games) out.Game(game);
        }
    }
}

}  // namespace

std::filesystem::path DatabasePath(const std::string& startDirectory) {
    return PathFromUtf8(startDirectory) / kFileName;
}

Players ParseDatabase(std::string bytes, const RegionalDates& dates, StoredDateFormat* dateFormat) {
    TextStream in(std::move(bytes));
    Reader<true> reader(in, dates);
    Players players = reader.Read();
    if (dateFormat) *dateFormat = reader.dateFormat();
    return players;
}

std::string FormatDatabase(const Players& players, const RegionalDates& dates,
                           const StoredDateFormat& dateFormat) {
    FileBuilder builder;
    WriteFields(players, dates, dateFormat, builder);
    return builder.Finish();
}

namespace {

// Reads startDirectory's stat.dat with read(TextStream&), which returns whether it was read;
// false: there is no file. Throws DatabaseError for a damaged or unreadable file.
template <typename Read>
bool ReadDatabaseFile(const std::string& startDirectory, Read read) {
    const std::filesystem::path path = DatabasePath(startDirectory);
    const auto unreadable = [&path](const std::string& reason) {
        return DatabaseError("Nie można odczytać pliku " + PathForMessage(path) + ": " + reason, 0);
    };
    // A file that is there but cannot be read is not an empty database: the next save would
    // overwrite it.
    std::FILE* opened = nullptr;
    std::string error;
    switch (OpenRegularFile(path, opened, error)) {
        case ReadStatus::notFound: return false;
        case ReadStatus::failed: throw unreadable(error);
        case ReadStatus::ok: break;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    TextStream in(file.get());
    read(in);
    if (in.readError()) throw unreadable(ErrnoText(EIO));
    return true;
}

}  // namespace

void LoadDatabase(State& state, const RegionalDates& dates) {
    // Taken before the file is opened: a file replaced in between then fails the save's check
    // rather than passing it.
    const FileStamp stamp = StampOf(DatabasePath(state.startDirectory));
    Players loaded;
    StoredDateFormat dateFormat;
    const bool found = ReadDatabaseFile(state.startDirectory, [&](TextStream& in) {
        Reader<true> reader(in, dates);
        loaded = reader.Read();
        dateFormat = reader.dateFormat();
    });
    if (!found) {
        state.databaseStamp = FileStamp{};
        state.databaseDates.reset();
        return;
    }
    state.players.splice(state.players.end(), loaded);
    state.databaseStamp = stamp;
    state.databaseDates = dateFormat;
}

DatabaseCounts CountDatabase(const std::string& startDirectory, const RegionalDates& dates) {
    DatabaseCounts counts;
    ReadDatabaseFile(startDirectory, [&](TextStream& in) {
        Reader<false> reader(in, dates);
        reader.Read();
        counts = reader.counts();
    });
    return counts;
}

void SaveDatabase(State& state, const RegionalDates& dates, const LocalTime& now) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    RemoveLeftoverTemporaries(path);
    AtomicFile file(path);
    KeepEarlierVersion(file.target(), CopiesFolder(state.startDirectory), now);
    // The records are formatted while the piece before is written.
    struct ToFile final : FileBuilder::Sink {
        explicit ToFile(AtomicFile& file)
            : writer([&file](std::string_view piece) { file.Write(piece); }) {}
        void Write(std::string_view bytes) override { writer.Write(bytes); }
        OverlappedWriter writer;
    } sink(file);
    FileBuilder builder(&sink);
    WriteFields(state.players, dates, state.databaseDates, builder);
    builder.Finish();
    sink.writer.Finish();
    if (state.databaseStamp) {
        if (const auto kept = file.CommitUnlessChanged(*state.databaseStamp, ".nowy"))
            throw FileError("Plik " + PathForMessage(file.target()) +
                            " zmienił się od wczytania (zmienił go inny program), więc go nie "
                            "zastąpiono; nowe dane zapisano w pliku " +
                            PathForMessage(*kept));
    } else {
        file.Commit();
    }
    if (state.databaseStamp) state.databaseStamp = StampOf(file.target());
}

}  // namespace rach
