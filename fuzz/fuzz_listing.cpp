// The listing reader on arbitrary bytes for an arbitrary player name (the input's first line).
// Every game it gives must survive a save and a reload of the database unchanged apart from
// trimming, and a listing without the player's section must leave the tournament as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "database_equivalence.h"
#include "fuzz_common.h"
#include "import/listing_reader.h"
#include "model/database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rach;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view playerName = input.substr(0, lineEnd);
    const std::string listing(lineEnd == std::string_view::npos ? std::string_view{}
                                                                : input.substr(lineEnd + 1));

    import::ListingSection section = import::ReadListingBytes(listing, playerName);
    if (!section.found) {
        FUZZ_CHECK(section.games.empty() && section.skippedLines == 0);
    }
    for (const Game_& game : section.games)
        FUZZ_CHECK(game.opponent.find('\n') == std::string::npos);

    Players players(1);
    Player_& player = players.front();
    player.name = Trim(playerName);
    player.directory = "site";
    Tour_& tour = player.tours.emplace_back();
    tour.name = "Turniej";
    tour.date = EncodeDate(2024, 3, 5).value();
    tour.games.emplace_back().opponent = "Stary Przeciwnik";
    const bool found = section.found;
    const std::size_t gameCount = section.games.size();
    import::ApplySection(tour, std::move(section));
    FUZZ_CHECK(found ? tour.games.size() == gameCount
                     : tour.games.size() == 1 && tour.games.front().opponent == "Stary Przeciwnik");

    const RegionalDates& dates = fuzz::DatesFor(0);
    std::string written;
    const Players reloaded = fuzz::WriteAndReread(players, dates, written);
    for (Game_& game : tour.games) game.opponent = Trim(game.opponent);
    if (reloaded != fuzz::AsReloaded(players)) {
        fuzz::PrintBytes("written", written);
        FUZZ_CHECK(!"imported games do not read back the same");
    }
    return 0;
}
