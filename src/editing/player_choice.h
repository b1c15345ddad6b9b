#pragma once
// Finding the player named on the first panel.

#include <string>

#include "model/records.h"

namespace rach {

struct ChosenPlayer {
    Player_* player;
    bool created;  // appended at the end of the players
};

// The first player whose name and directory equal the texts exactly (no trimming, case
// sensitive); when there is none, a new player without tournaments appended at the end.
ChosenPlayer FindOrAddPlayer(Players& players, const std::string& name,
                             const std::string& directory);

}  // namespace rach
