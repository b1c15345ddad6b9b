#pragma once
// What the window remembers between runs, in the user's settings ("Rachowniki"/"Rachowniki").

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

namespace rach {

// The folder of the last listing read; fallback when there is none yet.
QString ImportFolder(const QString& fallback);
void RememberImportFolder(const QString& folder);

// The start directory the window last used; nothing before the first use.
std::optional<std::filesystem::path> RememberedStartDirectory();
void RememberStartDirectory(const std::filesystem::path& directory);

// Whether the site of the player of that name and directory (Windows-1250) gets "Wykresy i
// bilanse"; off for a player never set.
bool ExtrasChosen(const std::string& name, const std::string& directory);
// An empty text when the choice is stored, else where the settings could not be written.
QString StoreExtrasChoice(const std::string& name, const std::string& directory, bool on);
// Whether generating in that start directory also writes its club page; off until set.
bool ClubPageChosen(const std::filesystem::path& startDirectory);
// An empty text when the choice is stored, else where the settings could not be written.
QString StoreClubPageChoice(const std::filesystem::path& startDirectory, bool on);
// The choice follows a player renamed or moved to another directory.
void MoveExtrasChoice(const std::string& oldName, const std::string& oldDirectory,
                      const std::string& name, const std::string& directory);

}  // namespace rach
