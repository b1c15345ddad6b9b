// rachowniki-cli import: a tournament's games from a listing, saved straight into stat.dat.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "model/text.h"
#include "platform/file_io.h"

namespace rach::cli {

namespace {

struct ImportArguments {
    std::string player;     // UTF-8, as given
    std::string directory;  // UTF-8, as given
    std::string tour;       // 1 = the player's first tournament
    std::string listing;
};

// Empty problem text when the arguments are complete.
std::string ParseArguments(const std::vector<std::string>& args, ImportArguments& parsed) {
    bool havePlayer = false, haveDirectory = false, haveTour = false, haveListing = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = nullptr;
        bool* seen = nullptr;
        if (arg == "--player") {
            value = &parsed.player;
            seen = &havePlayer;
        } else if (arg == "--dir") {
            value = &parsed.directory;
            seen = &haveDirectory;
        } else if (arg == "--tour") {
            value = &parsed.tour;
            seen = &haveTour;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "nieznany argument: " + arg;
        } else {
            if (haveListing) return "nadmiarowy argument: " + arg;
            parsed.listing = arg;
            haveListing = true;
            continue;
        }
        if (*seen) return arg + " podano dwa razy";
        if (i + 1 >= args.size()) return arg + " wymaga wartości";
        *value = args[++i];
        *seen = true;
    }
    if (!havePlayer) return "brak --player";
    if (!haveDirectory) return "brak --dir";
    if (!haveTour) return "brak --tour";
    if (!haveListing) return "brak pliku z partiami";
    return {};
}

Player_* FindPlayer(State& state, const std::string& utf8Name, const std::string& utf8Directory) {
    // A name without a Windows-1250 form cannot be in the database.
    const std::optional<std::string> name = Utf8ToCp1250(utf8Name);
    const std::optional<std::string> directory = Utf8ToCp1250(utf8Directory);
    if (!name || !directory) return nullptr;
    const auto found = std::find_if(state.players.begin(), state.players.end(), [&](const Player_& p) {
        return p.name == *name && p.directory == *directory;
    });
    return found == state.players.end() ? nullptr : &*found;
}

}  // namespace

int RunImport(const Context& context, const std::vector<std::string>& args) {
    ImportArguments parsed;
    if (const std::string problem = ParseArguments(args, parsed); !problem.empty())
        return Usage(problem);
    const std::optional<std::int32_t> tourNumber = StrToIntStrict(parsed.tour);
    if (!tourNumber || *tourNumber < 1) return Usage("--tour wymaga liczby od 1: " + parsed.tour);

    State state;
    if (!Load(context, state)) return kExitFailure;
    Player_* player = FindPlayer(state, parsed.player, parsed.directory);
    if (!player)
        return Fail("nie ma gracza \"" + parsed.player + "\" z katalogiem \"" + parsed.directory + "\"");
    if (static_cast<std::size_t>(*tourNumber) > player->tours.size())
        return Fail("gracz \"" + parsed.player + "\" nie ma turnieju nr " + parsed.tour + " (ma " +
                    std::to_string(player->tours.size()) + ")");
    Tour_& tour = *std::next(player->tours.begin(), *tourNumber - 1);

    import::ListingSection section;
    try {
        section = import::ReadListing(
            std::filesystem::path(std::u8string(parsed.listing.begin(), parsed.listing.end())),
            player->name);
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    if (!section.found)
        return Fail("w pliku " + parsed.listing + " nie ma partii gracza \"" + parsed.player + "\"");

    const std::size_t games = section.games.size();
    const std::size_t skipped = section.skippedLines;
    // A negative rating is refused as it is in the window, where the tournament keeps its own.
    if (section.rank >= 0) tour.rank = section.rank;
    import::ApplySection(tour, std::move(section));
    try {
        SaveDatabase(state, context.dates);
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    std::cout << "games " << games << ", skipped lines " << skipped << "\n";
    if (skipped > 0)
        std::cerr << "rachowniki-cli: pominięto wiersze, których nie można odczytać: " << skipped << "\n";
    return kExitOk;
}

}  // namespace rach::cli
