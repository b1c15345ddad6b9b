#pragma once
// What the window tells of a player's site folder: where it is, and what a removal took away and
// left.

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

#include "site/site_removal.h"

namespace rach {

// "wyniki\" and "./wyniki" name the folder wyniki: shown so.
QString SiteFolderText(const std::filesystem::path& folder);
// The site root of directory when something is there; nothing for a directory text that names
// no folder inside the start directory (it never held a site).
std::optional<std::filesystem::path> ExistingSiteRoot(const std::filesystem::path& startDirectory,
                                                      const std::string& directory);
// What a removal took away and what it left, for the player's name.
QString RemovalReport(const QString& name, const site::SiteRemoval& removal);

}  // namespace rach
