#include "editing/player_choice.h"

namespace rach {

ChosenPlayer FindOrAddPlayer(Players& players, const std::string& name,
                             const std::string& directory) {
    for (Player_& player : players) {
        if (player.name == name && player.directory == directory) return {&player, false};
    }
    Player_& added = players.emplace_back();
    added.name = name;
    added.directory = directory;
    return {&added, true};
}

}  // namespace rach
