#include "model/database.h"

#include <charconv>

#include "model/text.h"
#include "model/text_stream.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"

namespace rach {

namespace {

constexpr const char* kFileName = "stat.dat";

bool OnlyBlanksLeft(const TextStream& in) {
    for (unsigned char c : in.rest())
        if (c > 32) return false;
    return true;
}

class Reader {
public:
    Reader(std::string bytes, const RegionalDates& dates) : in_(std::move(bytes)), dates_(dates) {}

    Players Read() {
        Players players;
        while (!in_.eof()) {
            // Blank bytes after the last complete record are the end of the file.
            if (OnlyBlanksLeft(in_)) break;
            std::string name = ReadLine(in_);
            if (in_.eof()) break;  // an unterminated last line holds no player
            Player_& player = players.emplace_back();
            player.name = std::move(name);
            player.directory = ReadLine(in_);
            const std::int32_t tourCount = Int();
            for (std::int32_t t = 0; t < tourCount; ++t) {
                Tour_& tour = player.tours.emplace_back();
                const std::int32_t gameCount = Int();
                tour.name = ReadLine(in_);
                tour.date = Date();
                tour.rank = Int();
                for (std::int32_t g = 0; g < gameCount; ++g) {
                    Game_& game = tour.games.emplace_back();
                    game.opponent = ReadLine(in_);
                    game.round = Int();
                    game.opponentRank = Int();
                    game.score = Int();
                    game.opponentScore = Int();
                }
            }
        }
        return players;
    }

private:
    std::int32_t Int() {
        std::int32_t value = 0;
        switch (in_.ReadInt(value)) {
            case TextStream::IntResult::ok: return value;
            case TextStream::IntResult::noNumber: Damaged("oczekiwano liczby");
            case TextStream::IntResult::outOfRange: Damaged("liczba poza zakresem 32 bitów");
        }
        Damaged("oczekiwano liczby");
    }

    DateTime Date() {
        const std::size_t line = in_.lineNumber();
        try {
            return dates_.StrToDateTime(in_.ReadLineView());
        } catch (const DateConversionError& error) {
            Damaged(error.what(), line);
        }
    }

    [[noreturn]] void Damaged(const std::string& reason) { Damaged(reason, in_.lineNumber()); }
    [[noreturn]] static void Damaged(const std::string& reason, std::size_t line) {
        throw DatabaseError("Plik " + std::string(kFileName) + " jest uszkodzony w wierszu " +
                                IntToStr(static_cast<std::int64_t>(line)) + ": " + reason,
                            line);
    }

    TextStream in_;
    const RegionalDates& dates_;
};

void AppendNumber(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
    out += ' ';
}

void AppendText(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

}  // namespace

std::filesystem::path DatabasePath(const std::string& startDirectory) {
    return std::filesystem::path(startDirectory) / kFileName;
}

Players ParseDatabase(std::string bytes, const RegionalDates& dates) {
    return Reader(std::move(bytes), dates).Read();
}

std::string FormatDatabase(const Players& players, const RegionalDates& dates) {
    std::string out;
    // Cached: consecutive tournaments often share a date, and formatting is the slow part.
    DateTime lastDate = 0.0;
    std::string lastDateText;
    bool haveDate = false;
    for (const Player_& player : players) {
        if (player.tours.empty()) continue;
        AppendText(out, player.name);
        AppendText(out, player.directory);
        AppendNumber(out, static_cast<std::int64_t>(player.tours.size()));
        for (const Tour_& tour : player.tours) {
            AppendNumber(out, static_cast<std::int64_t>(tour.games.size()));
            AppendText(out, tour.name);
            if (!haveDate || tour.date != lastDate) {
                lastDate = tour.date;
                lastDateText = dates.ShortDate(tour.date);
                haveDate = true;
            }
            AppendText(out, lastDateText);
            AppendNumber(out, tour.rank);
            for (const Game_& game : tour.games) {
                AppendText(out, game.opponent);
                AppendNumber(out, game.round);
                AppendNumber(out, game.opponentRank);
                AppendNumber(out, game.score);
                AppendNumber(out, game.opponentScore);
            }
        }
    }
    return out;
}

void LoadDatabase(State& state, const RegionalDates& dates) {
    const std::filesystem::path path = DatabasePath(state.startDirectory);
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(path, bytes, error)) {
        case ReadStatus::notFound: return;
        case ReadStatus::failed: {
            const std::u8string text = path.u8string();
            throw DatabaseError("Nie można odczytać pliku " + std::string(text.begin(), text.end()) +
                                    ": " + error,
                                0);
        }
        case ReadStatus::ok: break;
    }
    Players loaded = ParseDatabase(std::move(bytes), dates);
    state.players.splice(state.players.end(), loaded);
}

void SaveDatabase(const State& state, const RegionalDates& dates) {
    ReplaceFileAtomically(DatabasePath(state.startDirectory), FormatDatabase(state.players, dates));
}

}  // namespace rach
