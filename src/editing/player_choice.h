#pragma once
// Finding a player by the name and directory typed on the first panel or given on the command
// line.

#include <string>

#include "model/records.h"

namespace rach {

// The first player whose name and directory equal the texts exactly (no trimming, case
// sensitive); null when there is none.
Player_* FindPlayer(Players& players, const std::string& name, const std::string& directory);

struct ChosenPlayer {
    Player_* player;
    bool created;  // appended at the end of the players
};

// FindPlayer, or when there is none, a new player without tournaments appended at the end.
ChosenPlayer FindOrAddPlayer(Players& players, const std::string& name,
                             const std::string& directory);

}  // namespace rach
