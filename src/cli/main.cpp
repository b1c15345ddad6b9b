// rachowniki-cli: the core without a window, for scripts and large databases.
// Arguments and messages are UTF-8; stat.dat stays Windows-1250.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/database.h"

namespace rach::cli {

namespace {

const char* const kUsage =
    "użycie:\n"
    "  rachowniki-cli check    [--start DIR]\n"
    "  rachowniki-cli generate [--start DIR] --player NAME --dir DIRECTORY\n"
    "  rachowniki-cli generate [--start DIR] --all\n"
    "  rachowniki-cli import   [--start DIR] --player NAME --dir DIRECTORY --tour N LISTING\n";

}  // namespace

int Fail(const std::string& message) {
    std::cerr << "rachowniki-cli: " << message << "\n";
    return kExitFailure;
}

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "rachowniki-cli: " << problem << "\n";
    std::cerr << kUsage;
    return kExitUsage;
}

bool Load(const Context& context, State& state) {
    state.startDirectory = context.startDirectory;
    try {
        LoadDatabase(state, context.dates);
        return true;
    } catch (const std::exception& error) {
        Fail(error.what());
        return false;
    }
}

int RunCheck(const Context& context, const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("nieznany argument: " + args.front());
    State state;
    if (!Load(context, state)) return kExitFailure;
    std::size_t tours = 0;
    std::size_t games = 0;
    for (const Player_& player : state.players) {
        tours += player.tours.size();
        for (const Tour_& tour : player.tours) games += tour.games.size();
    }
    std::cout << "players " << state.players.size() << ", tournaments " << tours << ", games "
              << games << "\n";
    return kExitOk;
}

}  // namespace rach::cli

int main(int argc, char** argv) {
    using namespace rach::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("brak polecenia");
    const std::string command = args.front();
    args.erase(args.begin());

    std::string start;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--start") continue;
        if (i + 1 >= args.size()) return Usage("--start wymaga katalogu");
        start = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
    if (start.empty()) {
        std::error_code ec;
        start = std::filesystem::current_path(ec).string();
        if (ec) return Fail("nie można odczytać katalogu bieżącego: " + ec.message());
    }
    const Context context{start, rach::RegionalDates::FromEnvironment()};

    try {
        if (command == "check") return RunCheck(context, args);
        if (command == "generate") return RunGenerate(context, args);
        if (command == "import") return RunImport(context, args);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return Usage("nieznane polecenie: " + command);
}
