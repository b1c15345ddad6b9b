#pragma once
// Which folder the window keeps its records in, and whether that folder can hold them: checked
// before the window opens, so no evening's typing is spent on a folder that cannot be saved to.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "platform/database_lock.h"

namespace rach {

enum class StartSource { argument, currentDirectory, remembered, dataFolder };

struct StartInputs {
    std::optional<std::filesystem::path> argument;    // rachowniki DIR, rachowniki --start DIR
    std::filesystem::path currentDirectory;           // empty when it cannot be read
    std::optional<std::filesystem::path> remembered;  // the last start directory used
    std::filesystem::path dataFolder;                 // the default data folder
    std::filesystem::path programFolder;              // the folder of the program itself
};

struct StartRule {
    std::filesystem::path directory;
    StartSource source = StartSource::argument;
    bool rememberedVanished = false;  // a remembered folder that is no longer there
};

// The start directory the program's arguments name (rachowniki DIR, rachowniki --start DIR; a
// relative DIR is taken from current) into argument, nothing when none is named. The problem,
// in Polish, when the arguments are of neither form; else an empty text.
QString ReadStartArguments(const QStringList& arguments, const std::filesystem::path& current,
                           std::optional<std::filesystem::path>& argument);

// The argument; else the current directory when it holds a stat.dat; else the remembered folder
// when it still exists; else the data folder.
StartRule ChooseStartDirectory(const StartInputs& inputs);

// Why directory cannot hold the records (UTF-8): it is missing, no folder, the program's own
// folder, or no file can be written in it (a read-only stat.dat among them); empty when it can.
std::string StartDirectoryProblem(const std::filesystem::path& directory,
                                  const std::filesystem::path& programFolder);

// The lock of directory's database, or nothing with the reason in problem (another program
// holds it, or it cannot be made); window, when given, gets the process id of a window of this
// program that holds it.
std::unique_ptr<DatabaseLock> LockStartDirectory(const std::filesystem::path& directory,
                                                 std::string& problem, long* window = nullptr);

struct UsableStart {
    std::filesystem::path directory;
    std::unique_ptr<DatabaseLock> lock;
};

// The start directory by the rule, settled with the user: the first-start box names the data
// folder before it is made ("Twoje zapisy będą w folderze …", "Wybierz inny…"); a folder that
// cannot hold the records is refused in a box naming it and the reason ("Wybierz inny folder…",
// "Zakończ"); one that a window of this program holds is named as open there, and ending brings
// that window forward. Nothing when the user ends the program instead.
std::optional<UsableStart> SettleStartDirectory(Dialogs& dialogs, const StartInputs& inputs);

// The text of a folder for the user: the system's separators.
QString FolderText(const std::filesystem::path& folder);

}  // namespace rach
