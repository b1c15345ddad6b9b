#pragma once
// Generated players for the tests and the benchmarks: tournaments and games with Polish names,
// the same records for the same shape on every machine. Every text is already trimmed and every
// date a whole day, so the records read back from stat.dat exactly.

#include <cstdint>
#include <string>

#include "model/records.h"

namespace rach::testing {

// A Windows-1250 name "First Last" that is distinct for each index below 10^6 or so.
std::string SyntheticName(std::uint32_t index);

struct PlayersShape {
    int players = 1;
    int toursPerPlayer = 1;
    int gamesPerTour = 1;
    int opponentPool = 500;  // the opponents are drawn from this many names
    std::uint32_t seed = 1;  // other seeds, other ratings and scores
    // Every tournament a name of its own and one of about 1,400 days, instead of the same
    // toursPerPlayer names and days for every player.
    bool distinctTours = false;
    // One player more with this many tournaments of gamesPerTour games, each on a day of its own.
    int bigPlayerTours = 0;
};

// players × toursPerPlayer × gamesPerTour games (and the big player's).
Players MakePlayers(const PlayersShape& shape);

}  // namespace rach::testing
