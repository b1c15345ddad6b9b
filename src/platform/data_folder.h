#pragma once
// The folder the window keeps the records in when the user has chosen none: Documents\Rachowniki
// on Windows, the XDG documents folder's Rachowniki (or ~/Rachowniki) elsewhere.

#include <filesystem>
#include <string>

namespace rach {

inline constexpr const char* kDataFolderName = "Rachowniki";

// What the system says about the user's folders.
struct DataFolderSources {
    std::filesystem::path knownDocuments;  // Windows' Documents known folder; empty elsewhere
    std::string userDirs;                  // the text of user-dirs.dirs, empty when there is none
    std::string xdgDocumentsDir;           // $XDG_DOCUMENTS_DIR, empty when unset
    std::filesystem::path home;            // the user's home folder, empty when unknown
};

// The default data folder these sources give; empty when they name no folder at all. The
// documents folder is taken as xdg-user-dir takes it: user-dirs.dirs, else the environment;
// one that is the home folder itself (documents switched off) or not absolute gives
// ~/Rachowniki.
std::filesystem::path DataFolderFrom(const DataFolderSources& sources);

// The sources of this system and this user (one implementation per system).
DataFolderSources SystemDataFolderSources();

// DataFolderFrom(SystemDataFolderSources()).
std::filesystem::path DefaultDataFolder();

}  // namespace rach
