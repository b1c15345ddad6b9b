// rachowniki-cli import: a tournament's games from a listing, saved straight into stat.dat.

#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "editing/player_choice.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::cli {

namespace {

// Puts the games from one player's section of a listing file into one of that player's existing
// tournaments. RunImport checks the arguments first, loads the records under a lock, finds the
// player and the tournament, and only then reads the listing. Each refusal comes before the
// tournament is touched, so a failed check leaves the records as they were loaded. The change is
// made in memory through a reference into the loaded state, and SaveDatabase then writes that
// state while the lock is still held.
struct ImportArguments {
    std::string player;     // Windows-1250
    std::string directory;  // Windows-1250
    std::string tour;       // 1 = the player's first tournament
    std::string listing;
};

// Empty problem text when the arguments are complete.
std::string ReadImportArguments(const std::vector<std::string>& args, ImportArguments& out) {
    Arguments parsed;
    const ArgumentRules rules{{"--player", "--dir", "--tour"}, {}, 1};
    if (std::string problem = ParseArguments(args, rules, parsed); !problem.empty()) return problem;
    if (!parsed.Has("--player")) return "brak --player";
    if (!parsed.Has("--dir")) return "brak --dir";
    if (!parsed.Has("--tour")) return "brak --tour";
    // The front() call below needs this check: on an empty vector it would be undefined.
    if (parsed.plain.empty()) return "brak pliku z partiami";
    // As in generate: a text without a Windows-1250 form is a wrong argument, as it cannot be
    // in the database.
    for (auto [option, text] : {std::pair{"--player", &out.player}, {"--dir", &out.directory}}) {
        if (std::string problem = Cp1250Value(parsed, option, *text); !problem.empty())
            return problem;
    }
    // Kept as text so that RunImport can quote the typed value in its messages.
    out.tour = *parsed.Value("--tour");
    out.listing = parsed.plain.front();
    return {};
}

}  // namespace

int RunImport(const Context& context, const std::vector<std::string>& args) {
    ImportArguments parsed;
    if (const std::string problem = ReadImportArguments(args, parsed); !problem.empty())
        return Usage(problem);
    // Text that is no number gives an empty optional; "0" and "-2" are numbers but fail the second
    // test.
    const std::optional<std::int32_t> tourNumber = StrToIntStrict(parsed.tour);
    if (!tourNumber || *tourNumber < 1) return Usage("--tour wymaga liczby od 1: " + parsed.tour);

    State& state = StateLeftToExit();
    // Declared here, not inside Load, so that the lock lasts from the load through the save until
    // this function returns.
    std::optional<DatabaseLock> lock;
    if (!Load(context, state, lock)) return kExitFailure;
    const std::string name = Shown(parsed.player);
    Player_* player = FindPlayer(state.players, parsed.player, parsed.directory);
    if (!player)
        return Fail("nie ma gracza \"" + name + "\" z katalogiem \"" + Shown(parsed.directory) +
                    "\"");
    // The number is at least 1 by now, so the cast cannot wrap. With 3 tournaments, 3 passes and 4
    // is refused.
    if (static_cast<std::size_t>(*tourNumber) > player->tours.size())
        return Fail("gracz \"" + name + "\" nie ma turnieju nr " + parsed.tour + " (ma " +
                    std::to_string(player->tours.size()) + ")");
    Tour_& tour = *std::next(player->tours.begin(), *tourNumber - 1);

    import::ListingSection section;
    try {
        section = import::ReadListing(PathFromUtf8(parsed.listing), player->name);
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    // A missing section is an error, but a section found with no games and no skipped lines goes
    // on and is applied.
    if (!section.found) return Fail(parsed.listing + ": " + import::NoSectionMessage(player->name));

    // The counts, the message and the rating are taken before the section is moved from.
    const std::size_t games = section.games.size();
    const std::size_t skipped = section.skippedLines;
    const std::string skippedMessage = import::SkippedLinesMessage(section);
    // Replacing the games by none would pass for an import of an empty tournament.
    if (games == 0 && skipped > 0)
        return Fail("żadnego wiersza partii gracza \"" + name + "\" w pliku " + parsed.listing +
                    " nie można odczytać (pominięto wierszy: " + std::to_string(skipped) +
                    "); turniej pozostał bez zmian");
    // A listing without a rating leaves the tournament's rank as it was.
    if (const std::optional<std::int32_t> rating = import::ListingRating(section))
        tour.rank = *rating;
    import::ApplySection(tour, std::move(section));
    try {
        SaveDatabase(state, context.dates, context.now);
        // kopie/ is tidied while the lock is still held.
        FinishCopiesWork();
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    std::cout << "partie: " << games << ", pominięte wiersze: " << skipped << "\n";
    // Skipped lines are only a warning: the exit code stays kExitOk.
    if (!skippedMessage.empty()) std::cerr << "rachowniki-cli: " << skippedMessage << "\n";
    return kExitOk;
}

}  // namespace rach::cli
