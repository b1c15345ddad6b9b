#pragma once
// The folder the window keeps the records in when the user has chosen none: Documents\Rachowniki
// on Windows, the XDG documents folder's Rachowniki (or ~/Rachowniki) elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace rach {

inline constexpr const char* kDataFolderName = "Rachowniki";

// What the system says about the user's folders.
struct DataFolderSources {
    std::filesystem::path knownDocuments;  // Windows' Documents known folder; empty elsewhere
    std::string userDirs;                  // the text of user-dirs.dirs, empty when there is none
    std::string xdgDocumentsDir;           // $XDG_DOCUMENTS_DIR, empty when unset
    std::filesystem::path home;            // the user's home folder, empty when unknown
    // The data folder the window's settings remember (the folder used last), empty when none.
    std::filesystem::path remembered;
};

// Where the window's settings keep the data folder it used last: the settings of the
// organisation and application named so (the registry key Software\Rachowniki\Rachowniki on
// Windows, Rachowniki/Rachowniki.conf in the user's configuration folder elsewhere), under this
// key. The window writes it with its toolkit's settings; programs without the toolkit read it
// here.
inline constexpr const char* kSettingsName = "Rachowniki";
inline constexpr const char* kRememberedFolderKey = "data/folder";

// The value of a key ("group/name") in the text of a settings file of the window's toolkit (an
// INI file: [group], name=value, the value's quotes and backslash escapes undone), UTF-8;
// empty when the file has none.
std::string SettingsFileValue(std::string_view text, std::string_view key);

// The default data folder these sources give; empty when they name no folder at all. The
// documents folder is taken as xdg-user-dir takes it: user-dirs.dirs, else the environment;
// one that is the home folder itself (documents switched off) or not absolute gives
// ~/Rachowniki.
std::filesystem::path DataFolderFrom(const DataFolderSources& sources);

// The sources of this system and this user (one implementation per system).
DataFolderSources SystemDataFolderSources();

// DataFolderFrom(SystemDataFolderSources()).
std::filesystem::path DefaultDataFolder();

// The data folder the window would use when started with no folder of its own and none in the
// current directory: the one it used last while that is a folder, else the default one.
std::filesystem::path DataFolderInUse(const DataFolderSources& sources);
std::filesystem::path DataFolderInUse();

}  // namespace rach
