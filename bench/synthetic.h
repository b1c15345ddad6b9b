#pragma once
// Synthetic data for the benchmarks: players, tournaments and games with Polish names.

#include <cstdint>
#include <string>

#include "model/records.h"

namespace rach::bench {

// A Windows-1250 name "First Last" that is distinct for each index below 10^6 or so.
std::string SyntheticName(std::uint32_t index);

// players × toursPerPlayer × gamesPerTour games; opponents drawn from opponentPool names.
Players MakeSyntheticPlayers(int players, int toursPerPlayer, int gamesPerTour, int opponentPool,
                             std::uint32_t seed);

// A directory that is removed with its contents when the object goes.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace rach::bench
