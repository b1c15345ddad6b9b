#pragma once
// The commands of rachowniki-cli. Each takes its own arguments (without "--start DIR") and
// returns the exit status: 0 success, 1 failure (with a one-line message on standard error),
// 2 wrong arguments.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "cli/arguments.h"
#include "model/date_order.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/database_lock.h"
#include "platform/regional_dates.h"

namespace rach::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Context {
    std::filesystem::path startDirectory;
    // Without --start: the current directory, which the start directory is not when it holds no
    // stat.dat (the window's data folder is taken then); empty with --start.
    std::filesystem::path currentDirectory;
    RegionalDates dates;
    DateTime today;
    LocalTime now;  // of the saves' copies
    // --date-order: the order of day and month of dates that read both ways.
    std::optional<DateOrder> dateOrder;
};

// The usage of every command.
extern const char* const kUsage;
// Where the installed guide is found, as --help names it: one text per system.
extern const char* const kGuidePlace;
bool IsCommand(std::string_view name);
// help [COMMAND]: the usage, or what one command does, on standard output.
int RunHelp(const std::vector<std::string>& args);
int PrintVersion();

// A name or directory of stat.dat (Windows-1250) for a message: UTF-8, at most about 160
// characters, the middle left out of a longer one.
std::string Shown(std::string_view cp1250);

// Prints "rachowniki-cli: " + message on standard error and returns kExitFailure.
int Fail(const std::string& message);
// Prints the problem and the usage on standard error and returns kExitUsage.
int Usage(const std::string& problem);

// A fresh State for a command's records, left to the end of the process: the system takes
// their memory back whole at exit, where freeing a million games node by node would be a third
// of an import's time.
State& StateLeftToExit();
// Takes the database's lock for the rest of the run (held in lock) and loads stat.dat of the
// start directory into state; on failure (no stat.dat there, another program holds the database
// among them) prints the message and returns false.
bool Load(const Context& context, State& state, std::optional<DatabaseLock>& lock);
// Takes the lock the same way and runs read, which reads the database; on failure prints the
// message and returns false.
bool ReadLocked(const Context& context, std::optional<DatabaseLock>& lock,
                const std::function<void()>& read);

// Whom a command that writes or sends sites acts on: --all (with --club, the club page too) or
// --player NAME --dir DIR (Windows-1250).
struct PlayersChoice {
    bool all = false;
    bool club = false;
    std::string player;
    std::string directory;
};
// The choice from the parsed options, or the problem with them (empty when they are sound).
std::string ReadPlayersChoice(const Arguments& parsed, PlayersChoice& out);
// The players so chosen: with all every player with tournaments, else the one of that name and
// directory; nothing, with the message printed, when there is no such player.
std::optional<std::vector<const Player_*>> ChosenPlayers(Players& players,
                                                         const PlayersChoice& choice);

int RunCheck(const Context& context, const std::vector<std::string>& args);
int RunGenerate(const Context& context, const std::vector<std::string>& args);
int RunImport(const Context& context, const std::vector<std::string>& args);
int RunImportAll(const Context& context, const std::vector<std::string>& args);
int RunPublish(const Context& context, const std::vector<std::string>& args);
int RunRestore(const Context& context, const std::vector<std::string>& args);
// Needs no start directory.
int RunWhere(const std::vector<std::string>& args);

}  // namespace rach::cli
