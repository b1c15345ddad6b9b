#include "model/database.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/number_text.h"
#include "base/text.h"
#include "base/text_stream.h"
#include "model/database_copies.h"
#include "model/name_table.h"
#include "model/pieces_in_order.h"
#include "platform/file_date_format.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"

namespace rach {

namespace {

constexpr const char* kFileName = "stat.dat";

class Reader {
public:
    Reader(TextStream& in, const RegionalDates& dates)
        : in_(in), dates_(dates), dateFormat_(dates) {}

    Players Read() {
        Players players;
        if (in_.Peek() < 0) return players;  // an empty file is an empty database
        while (const std::optional<std::size_t> emptyLines = SkipToRecord(players.empty())) {
            Player_& player = players.emplace_back();
            // The lines passed were the name's and then the directory's, empty once trimmed.
            if (*emptyLines == 0) Text(player.name);
            if (*emptyLines <= 1) Text(player.directory);
            const std::int32_t tourCount = Count("ujemna liczba turniejów");
            for (std::int32_t t = 0; t < tourCount; ++t) {
                Tour_& tour = player.tours.emplace_back();
                const std::int32_t gameCount = Count("ujemna liczba partii");
                Text(tour.name);
                Date(tour.date);
                tour.rank = Int();
                for (std::int32_t g = 0; g < gameCount; ++g) {
                    Game_& game = tour.games.emplace_back();
                    Name(game.opponent);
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
        field = std::string(in_.ReadLineView());
        if (in_.eof()) Damaged(kCut, line);
    }

    // One text for each distinct opponent of the file, shared by all games that name them.
    void Name(SharedText& field) {
        const std::size_t line = in_.lineNumber();
        const std::string_view text = in_.ReadLineView();
        if (in_.eof()) Damaged(kCut, line);
        field = names_.Intern(text);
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
    NameTable names_;
    FileDateFormat dateFormat_;
    std::size_t firstDateLine_ = 0;
    StoredDateFormat dateFormatFound_;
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

// Tournaments of many players share their dates: each is formatted once. The texts stay where
// they are while others are added.
class DateTexts {
public:
    DateTexts(const RegionalDates& dates, const StoredDateFormat& format)
        : dates_(dates), format_(format) {}
    const std::string& Of(DateTime day) {
        auto [entry, isNew] = texts_.try_emplace(day);
        if (isNew) entry->second = dates_.StoredDate(day, format_);
        return entry->second;
    }

private:
    const RegionalDates& dates_;
    const StoredDateFormat& format_;
    std::unordered_map<DateTime, std::string> texts_;
};

// The file cut into pieces of whole tournaments, about a megabyte each, made on several threads
// and written in their order. Each piece's dates are formatted when it is cut (one thread at a
// time: the system's date formatter is not to be shared), its records formatted by its worker.
class SavePieces final : public PieceSteps {
public:
    static constexpr std::size_t kWorkers = 4;

    SavePieces(const Players& players, DateTexts& dates, AtomicFile& file)
        : player_(players.begin()), end_(players.end()), dates_(dates), file_(file) {}

    bool Take(std::size_t worker) override {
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
            while (tour_ != tours && lines < wanted) {
                piece.dates.push_back(&dates_.Of(tour_->date));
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
        FileBuilder out(buffers_[worker]);
        std::size_t date = 0;
        for (const Span& span : piece.spans) {
            if (span.withHeader) WritePlayerHeader(*span.player, out);
            for (auto tour = span.begin; tour != span.end; ++tour)
                WriteTour(*tour, *piece.dates[date++], out);
        }
        return out.Built();
    }

    void Write(std::string_view bytes) override { file_.Write(bytes); }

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
        std::vector<const std::string*> dates;  // of the piece's tournaments, in order
    };

    Players::const_iterator player_, end_;
    Tours::const_iterator tour_;  // the next tournament of *player_ while inPlayer_
    bool inPlayer_ = false;
    std::size_t wanted_ = kFirstLines;  // lines of the next piece
    DateTexts& dates_;
    AtomicFile& file_;
    std::array<Piece, kWorkers> pieces_;
    std::array<std::string, kWorkers> buffers_;
};

}  // namespace

std::filesystem::path DatabasePath(const std::string& startDirectory) {
    return PathFromUtf8(startDirectory) / kFileName;
}

Players ParseDatabase(std::string bytes, const RegionalDates& dates, StoredDateFormat* dateFormat) {
    TextStream in(std::move(bytes));
    Reader reader(in, dates);
    Players players = reader.Read();
    if (dateFormat) *dateFormat = reader.dateFormat();
    return players;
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

void LoadDatabase(State& state, const RegionalDates& dates) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    const auto unreadable = [&path](const std::string& reason) {
        return DatabaseError("Nie można odczytać pliku " + PathForMessage(path) + ": " + reason, 0);
    };
    // A file that is there but cannot be read is not an empty database: the next save would
    // overwrite it.
    // Taken before the file is opened: a file replaced in between then fails the save's check
    // rather than passing it.
    const FileStamp stamp = StampOf(path);
    std::FILE* opened = nullptr;
    std::string error;
    switch (OpenRegularFile(path, opened, error)) {
        case ReadStatus::notFound:
            state.databaseStamp = FileStamp{};
            state.databaseDates.reset();
            return;
        case ReadStatus::failed: throw unreadable(error);
        case ReadStatus::ok: break;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    TextStream in(file.get());
    Reader reader(in, dates);
    Players loaded = reader.Read();
    if (in.readError()) throw unreadable(ErrnoText(EIO));
    state.players.splice(state.players.end(), loaded);
    state.databaseStamp = stamp;
    state.databaseDates = reader.dateFormat();
}

void SaveDatabase(State& state, const RegionalDates& dates, const LocalTime& now) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    RemoveLeftoverTemporaries(path);
    AtomicFile file(path);
    KeepEarlierVersion(file.target(), CopiesFolder(state.startDirectory), now);
    DateTexts dateTexts(dates, state.databaseDates);
    SavePieces pieces(state.players, dateTexts, file);
    WritePiecesInOrder(pieces, SavePieces::kWorkers);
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
