// rachowniki-cli: the core without a window, for scripts and large databases.
// Arguments and messages are UTF-8; stat.dat stays Windows-1250.

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "cli/cli.h"
#include "editing/player_choice.h"
#include "model/database.h"
#include "model/date_order.h"
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/program_arguments.h"
#include "platform/running_mark.h"

namespace rach::cli {

namespace {

// The start directory named by --start, as it must be: an existing directory.
std::string StartDirectoryProblem(const std::filesystem::path& directory) {
    const std::string start = rach::PathText(directory);
    std::error_code ec;
    const auto status = std::filesystem::status(directory, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return "katalog startowy " + start + " nie istnieje";
    if (ec) return "nie można odczytać katalogu startowego " + start + ": " + ErrorCodeText(ec);
    if (status.type() != std::filesystem::file_type::directory)
        return "katalog startowy " + start + " nie jest katalogiem";
    return {};
}

// As the window settles its folder, without its box: the current directory when it holds a
// stat.dat, else the window's data folder (made by nothing here: a command that needs the
// records says it holds none), else, where the system names no folder at all, the current one.
std::filesystem::path SettledStartDirectory(const std::filesystem::path& current) {
    std::error_code ec;
    if (std::filesystem::exists(rach::DatabasePath(current), ec)) return current;
    const std::filesystem::path folder = rach::DataFolderInUse();
    return folder.empty() ? current : folder;
}

int Run(std::vector<std::string> args) {
    if (args.empty()) return Usage("brak polecenia");
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") return RunHelp(args);
    if (command == "--version")
        return args.empty() ? PrintVersion() : Usage("nadmiarowy argument: " + args.front());
    if (command == "where") return RunWhere(args);
    if (!IsCommand(command)) return Usage("nieznane polecenie: " + command);
    // Help asked for after a command is that command's help.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") return RunHelp({command});

    // Options every command that reads the records takes, wherever they stand.
    const auto takeValue = [&args](const std::string& option, const std::string& what,
                                   std::optional<std::string>& value) {
        for (std::size_t i = 0; i < args.size();) {
            if (args[i] != option) {
                ++i;
                continue;
            }
            if (value) return option + " podano dwa razy";
            if (i + 1 >= args.size()) return option + " wymaga " + what;
            value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        }
        return std::string();
    };
    std::optional<std::string> startGiven;
    std::optional<std::string> orderGiven;
    if (std::string problem = takeValue("--start", "katalogu", startGiven); !problem.empty())
        return Usage(problem);
    if (std::string problem =
            takeValue("--date-order", "kolejności: dmy, mdy albo ymd", orderGiven);
        !problem.empty())
        return Usage(problem);
    std::optional<rach::DateOrder> dateOrder;
    if (orderGiven) {
        dateOrder = rach::DateOrderFromToken(*orderGiven);
        if (!dateOrder) return Usage("--date-order przyjmuje dmy, mdy albo ymd: " + *orderGiven);
    }
    std::filesystem::path start = rach::PathFromUtf8(startGiven.value_or(std::string()));
    std::filesystem::path current;
    if (startGiven) {
        if (const std::string problem = StartDirectoryProblem(start); !problem.empty())
            return Fail(problem);
    } else {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (ec) return Fail("nie można odczytać katalogu bieżącego: " + ErrorCodeText(ec));
        current = here;
        start = SettledStartDirectory(here);
        if (start != current)
            std::cerr << "rachowniki-cli: folder danych: " << rach::PathText(start) << "\n";
    }
    const rach::DateTime today = rach::Today();
    const Context context{start, current,     rach::RegionalDates::FromEnvironment(today),
                          today, rach::Now(), dateOrder};

    if (command == "check") return RunCheck(context, args);
    if (command == "generate") return RunGenerate(context, args);
    if (command == "import") return RunImport(context, args);
    if (command == "restore") return RunRestore(context, args);
    if (command == "publish") return RunPublish(context, args);
    return RunImportAll(context, args);
}

// What a command printed must have reached its standard output: a full disk or a closed output
// is a failure, not a success with nothing to show. (A reader that went away ends the program
// by SIGPIPE, quietly, as every command-line tool does.)
int OutputWritten(int status) {
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed) return status;
    // A write that failed earlier left its reason to the calls after it: the bytes still held
    // are written once more, for the system to say why again.
    if (errno == 0) {
        std::clearerr(stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    const int error = errno != 0 ? errno : EIO;
    std::cerr << "rachowniki-cli: nie można wypisać wyniku na standardowe wyjście: "
              << ErrnoText(error) << "\n";
    return status == kExitOk ? kExitFailure : status;
}

}  // namespace

std::string Shown(std::string_view cp1250) {
    return ShortForMessage(Cp1250ToUtf8(cp1250), kPathInMessageLength);
}

// Returns the exit code so that callers can print and leave in one statement.
int Fail(const std::string& message) {
    // Names and paths in a message come from files: nothing of them reaches the terminal raw.
    std::cerr << "rachowniki-cli: " << ShortForMessage(message, std::string::npos) << "\n";
    return kExitFailure;
}

// Everything goes to standard error, so a script reading the output never takes the usage for a
// result. An empty problem prints the usage alone.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "rachowniki-cli: " << problem << "\n";
    std::cerr << kUsage;
    return kExitUsage;
}

bool ReadLocked(const Context& context, std::optional<DatabaseLock>& lock,
                const std::function<void()>& read) {
    // A folder without the file is no empty database: the records are elsewhere, and saying
    // "gracze: 0" would tell the user they are gone.
    std::error_code ec;
    if (!std::filesystem::exists(DatabasePath(context.startDirectory), ec) && !ec) {
        if (!context.currentDirectory.empty() && context.currentDirectory != context.startDirectory)
            Fail("nie ma pliku stat.dat ani w katalogu bieżącym " +
                 PathText(context.currentDirectory) + ", ani w folderze danych " +
                 PathText(context.startDirectory) + "; podaj folder z bazą: --start FOLDER");
        else
            Fail("w folderze " + PathText(context.startDirectory) +
                 " nie ma pliku stat.dat (bazy danych); podaj folder z bazą: --start FOLDER");
        return false;
    }
    try {
        lock.emplace(DatabasePath(context.startDirectory));
        read();
        return true;
    } catch (const AmbiguousDateOrder& ambiguous) {
        std::string choices;
        for (const AmbiguousDateOrder::Reading& reading : ambiguous.readings())
            choices += (choices.empty() ? "" : " albo ") + std::string("--date-order ") +
                       std::string(DateOrderToken(reading.order));
        Fail(std::string(ambiguous.what()) + "; wskaż kolejność opcją " + choices +
             " (zostanie zapamiętana w folderze)");
        return false;
    } catch (const std::bad_alloc&) {
        Fail(rach::kOutOfMemoryText);
        return false;
    } catch (const std::exception& error) {
        Fail(error.what());
        return false;
    }
}

// Each call makes a new State. The vector holds pointers, so a reference returned earlier stays
// valid when the vector grows. Skipping the destruction spares a large database the work of being
// taken apart just before exit.
State& StateLeftToExit() {
    // Never freed, and reachable to the end, so no leak checker counts it.
    static auto* const states = new std::vector<std::unique_ptr<State>>();
    return *states->emplace_back(std::make_unique<State>());
}

std::string ReadPlayersChoice(const Arguments& parsed, PlayersChoice& out) {
    out.all = parsed.Has("--all");
    out.club = parsed.Has("--club");
    if (out.club && !out.all) return "--club tylko z --all";
    if (out.all && (parsed.Has("--player") || parsed.Has("--dir")))
        return "--all wyklucza --player i --dir";
    if (!out.all && (!parsed.Has("--player") || !parsed.Has("--dir")))
        return "potrzebne --player i --dir albo --all";
    if (std::string problem = Cp1250Value(parsed, "--player", out.player); !problem.empty())
        return problem;
    return Cp1250Value(parsed, "--dir", out.directory);
}

std::optional<std::vector<const Player_*>> ChosenPlayers(Players& players,
                                                         const PlayersChoice& choice) {
    std::vector<const Player_*> chosen;
    if (choice.all) {
        for (const Player_& player : players)
            if (!player.tours.empty()) chosen.push_back(&player);
    } else if (const Player_* player = FindPlayer(players, choice.player, choice.directory)) {
        chosen.push_back(player);
    } else {
        Fail("nie ma zawodnika " + Shown(choice.player) + " z katalogiem " +
             Shown(choice.directory));
        return std::nullopt;
    }
    return chosen;
}

bool Load(const Context& context, State& state, std::optional<DatabaseLock>& lock) {
    state.startDirectory = context.startDirectory;
    return ReadLocked(context, lock,
                      [&] { LoadDatabase(state, context.dates, context.dateOrder); });
}

}  // namespace rach::cli

int main(int argc, char** argv) {
    using namespace rach::cli;
    rach::MarkProgramRunning();
    rach::UseUtf8Console();
    try {
        return OutputWritten(Run(rach::Utf8Arguments(argc, argv)));
    } catch (const std::bad_alloc&) {
        return Fail(rach::kOutOfMemoryText);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
