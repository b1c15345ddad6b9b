#pragma once
// Finding a player by the name and directory typed on the first panel or given on the command
// line.

#include <string>
#include <utility>
#include <vector>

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

// A player other than except whose site root is the same folder as directory's, compared as
// Windows compares folders (SiteFolderKey); null when there is none. One folder holding two
// players' sites would have one replace the other.
const Player_* PlayerWithSiteFolder(const Players& players, const std::string& directory,
                                    const Player_* except);

// The players whose site root is the folder of an earlier one, each with the first of that
// folder, in list order.
std::vector<std::pair<const Player_*, const Player_*>> SharedSiteFolders(
    const std::vector<const Player_*>& players);

}  // namespace rach
