// rachowniki-cli: the core without a window, for scripts and large databases.
// Arguments and messages are UTF-8; stat.dat stays Windows-1250.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/database.h"
#include "platform/clock.h"
#include "platform/path_text.h"
#include "platform/program_arguments.h"

namespace rach::cli {

namespace {

const char* const kUsage =
    "użycie:\n"
    "  rachowniki-cli check    [--start DIR]\n"
    "  rachowniki-cli generate [--start DIR] --player NAME --dir DIRECTORY [--extras]\n"
    "  rachowniki-cli generate [--start DIR] --all [--extras]\n"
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

}  // namespace rach::cli

int main(int argc, char** argv) {
    using namespace rach::cli;
    rach::UseUtf8Console();
    std::vector<std::string> args = rach::Utf8Arguments(argc, argv);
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
        const std::filesystem::path current = std::filesystem::current_path(ec);
        if (ec) return Fail("nie można odczytać katalogu bieżącego: " + ec.message());
        start = rach::PathText(current);
    }
    const rach::DateTime today = rach::Today();
    const Context context{start, rach::RegionalDates::FromEnvironment(today), today};

    try {
        if (command == "check") return RunCheck(context, args);
        if (command == "generate") return RunGenerate(context, args);
        if (command == "import") return RunImport(context, args);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return Usage("nieznane polecenie: " + command);
}
