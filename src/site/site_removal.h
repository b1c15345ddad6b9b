#pragma once
// Taking a player's site away with the player: only the files the program writes for that
// player, then the folders that leaves empty.

#include <cstddef>
#include <filesystem>
#include <string>

#include "model/records.h"
#include "site/site_writer.h"

namespace rach::site {

// Whether a folder (or a link, which removal refuses to follow) is at the site root of
// directory.
bool SiteRootExists(const std::filesystem::path& startDirectory, const std::string& directory);

struct SiteRemoval {
    std::filesystem::path root;
    // Another player whose site root is the same folder: nothing was removed.
    const Player_* sharedWith = nullptr;
    // The player's files that are files of another player's site too (one site inside the
    // other): left where they are.
    std::size_t keptForOthers = 0;
    SiteWriter::Removed removed;
};

// Removes the files of SitePageNames(player) from the player's site root (players holds the
// player and everyone else), as SiteWriter::RemoveFiles does, unless the root is another
// player's site root too; files that are another player's pages as well stay. Throws FileError
// as the writer does, also when the directory text is refused.
SiteRemoval RemoveSite(const std::filesystem::path& startDirectory, const Player_& player,
                       const Players& players);

}  // namespace rach::site
