/*
 * Looks a player up by name and directory together, so one name can stand for several players, and
 * appends a new one when no player matches both.
 */
#include "editing/player_choice.h"

namespace rach {

Player_* FindPlayer(Players& players, const std::string& name, const std::string& directory) {
    for (Player_& player : players) {
        if (player.name == name && player.directory == directory) return &player;
    }
    return nullptr;
}

ChosenPlayer FindOrAddPlayer(Players& players, const std::string& name,
                             const std::string& directory) {
    if (Player_* found = FindPlayer(players, name, directory)) return {found, false};
    Player_& added = players.emplace_back();
    added.name = name;
    added.directory = directory;
    return {&added, true};
}

}  // namespace rach
