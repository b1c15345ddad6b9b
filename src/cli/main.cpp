// rachowniki-cli: the core without a window, for scripts and large databases.
// Arguments and messages are UTF-8; stat.dat stays Windows-1250.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/state.h"
#include "platform/regional_dates.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "użycie:\n"
    "  rachowniki-cli check    [--start DIR]\n"
    "  rachowniki-cli generate [--start DIR] --player NAME --dir DIRECTORY\n"
    "  rachowniki-cli generate [--start DIR] --all\n"
    "  rachowniki-cli import   [--start DIR] --player NAME --dir DIRECTORY --tour N LISTING\n";

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "rachowniki-cli: " << problem << "\n";
    std::cerr << kUsage;
    return kExitUsage;
}

struct Options {
    std::string start;
    bool startGiven = false;
};

// Takes "--start DIR" out of args; the rest is the command's own.
bool TakeStart(std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--start") {
            if (i + 1 >= args.size()) return false;
            options.start = args[i + 1];
            options.startGiven = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
    }
    return true;
}

int Check(const rach::State& state) {
    std::size_t tours = 0;
    std::size_t games = 0;
    for (const rach::Player_& player : state.players) {
        tours += player.tours.size();
        for (const rach::Tour_& tour : player.tours) games += tour.games.size();
    }
    std::cout << "players " << state.players.size() << ", tournaments " << tours << ", games "
              << games << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("brak polecenia");
    const std::string command = args.front();
    args.erase(args.begin());
    Options options;
    if (!TakeStart(args, options)) return Usage("--start wymaga katalogu");

    rach::State state;
    try {
        state.startDirectory =
            options.startGiven ? options.start : std::filesystem::current_path().string();
    } catch (const std::exception& error) {
        std::cerr << "rachowniki-cli: " << error.what() << "\n";
        return kExitFailure;
    }
    const rach::RegionalDates dates = rach::RegionalDates::FromEnvironment();

    if (command == "check") {
        if (!args.empty()) return Usage("nieznany argument: " + args.front());
        try {
            rach::LoadDatabase(state, dates);
        } catch (const std::exception& error) {
            std::cerr << "rachowniki-cli: " << error.what() << "\n";
            return kExitFailure;
        }
        return Check(state);
    }
    return Usage("nieznane polecenie: " + command);
}
