// Round trip: any records the program can hold (any texts, days of the calendar the dates can
// show, any 32-bit numbers) are written and read back under each of the three regional settings
// into the same records, apart from trimmed texts, players without tournaments and the time of
// day.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "database_equivalence.h"
#include "fuzz_common.h"
#include "model/database.h"

namespace {

using namespace rach;

std::string Text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(40); }

// A line feed inside a field (a pasted text) is written as a blank; then the field is trimmed.
std::string AsReread(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return Trim(text);
}

DateTime Date(FuzzedDataProvider& in) {
    static const DateTime first = EncodeDate(1, 1, 1).value();
    static const DateTime last = EncodeDate(9999, 12, 31).value();
    const auto day = in.ConsumeIntegralInRange<std::int32_t>(static_cast<std::int32_t>(first),
                                                             static_cast<std::int32_t>(last));
    const auto second = in.ConsumeIntegralInRange<std::int32_t>(0, 86399);
    return day + second / 86400.0;
}

Players MakePlayers(FuzzedDataProvider& in) {
    Players players;
    const int playerCount = in.ConsumeIntegralInRange(0, 4);
    for (int p = 0; p < playerCount; ++p) {
        Player_& player = players.emplace_back();
        player.name = Text(in);
        player.directory = Text(in);
        const int tourCount = in.ConsumeIntegralInRange(0, 4);
        for (int t = 0; t < tourCount; ++t) {
            Tour_& tour = player.tours.emplace_back();
            tour.name = Text(in);
            tour.date = Date(in);
            tour.rank = in.ConsumeIntegral<std::int32_t>();
            const int gameCount = in.ConsumeIntegralInRange(0, 6);
            for (int g = 0; g < gameCount; ++g) {
                Game_& game = tour.games.emplace_back();
                game.opponent = Text(in);
                game.round = in.ConsumeIntegral<std::int32_t>();
                game.opponentRank = in.ConsumeIntegral<std::int32_t>();
                game.score = in.ConsumeIntegral<std::int32_t>();
                game.opponentScore = in.ConsumeIntegral<std::int32_t>();
            }
        }
    }
    return players;
}

Players TextsAsReread(Players players) {
    for (Player_& player : players) {
        player.name = AsReread(player.name);
        player.directory = AsReread(player.directory);
        for (Tour_& tour : player.tours) {
            tour.name = AsReread(tour.name);
            for (Game_& game : tour.games) game.opponent = AsReread(game.opponent);
        }
    }
    return players;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RegionalDates& dates = fuzz::DatesFor(in.ConsumeIntegral<std::uint8_t>());
    const Players players = MakePlayers(in);

    std::string written;
    const Players reloaded = fuzz::WriteAndReread(players, dates, written);
    if (reloaded != fuzz::AsReloaded(TextsAsReread(players))) {
        fuzz::PrintBytes("written", written);
        FUZZ_CHECK(!"the records written do not read back the same");
    }
    return 0;
}
