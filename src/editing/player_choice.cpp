/*
 * Looks players up by name and directory, and finds players whose directories lead to the same
 * site folder, which is judged by SiteFolderKey and not by the text itself.
 */
#include "editing/player_choice.h"

#include <map>

#include "platform/path_text.h"

namespace rach {

Player_* FindPlayer(Players& players, const std::string& name, const std::string& directory) {
    for (Player_& player : players) {
        if (player.name == name && player.directory == directory) return &player;
    }
    return nullptr;
}

ChosenPlayer FindOrAddPlayer(Players& players, const std::string& name,
                             const std::string& directory) {
    // The flag tells the caller whether the player is new.
    if (Player_* found = FindPlayer(players, name, directory)) return {found, false};
    Player_& added = players.emplace_back();
    added.name = name;
    added.directory = directory;
    return {&added, true};
}

const Player_* PlayerWithSiteFolder(const Players& players, const std::string& directory,
                                    const Player_* except) {
    const std::string key = SiteFolderKey(directory);
    for (const Player_& player : players)
        if (&player != except && SiteFolderKey(player.directory) == key) return &player;
    return nullptr;
}

std::vector<std::pair<const Player_*, const Player_*>> SharedSiteFolders(
    const std::vector<const Player_*>& players) {
    // By key, so that a club of thousands is one pass, not every pair.
    std::map<std::string, const Player_*> first;
    std::vector<std::pair<const Player_*, const Player_*>> pairs;
    for (const Player_* player : players) {
        // emplace keeps the first player of a key, and later ones are paired with that one: A, B
        // and C in one folder give A-B and A-C, not B-C.
        const auto [at, fresh] = first.emplace(SiteFolderKey(player->directory), player);
        if (!fresh) pairs.emplace_back(at->second, player);
    }
    return pairs;
}

}  // namespace rach
