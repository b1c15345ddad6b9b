// rachowniki-cli generate: the site of one player, or of every player with tournaments, as the
// window's generation writes it, without rewriting stat.dat.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/text.h"
#include "platform/file_io.h"
#include "site/generators.h"

namespace rach::cli {

namespace {

struct GenerateArgs {
    bool all = false;
    std::optional<std::string> player;     // Windows-1250
    std::optional<std::string> directory;  // Windows-1250
};

// Empty problem: the arguments are sound.
std::string ParseArgs(const std::vector<std::string>& args, GenerateArgs& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--all") {
            parsed.all = true;
            continue;
        }
        if (arg != "--player" && arg != "--dir") return "nieznany argument: " + arg;
        if (i + 1 >= args.size()) return arg + " wymaga wartości";
        std::optional<std::string> text = Utf8ToCp1250(args[++i]);
        if (!text) return arg + ": tekst bez postaci w Windows-1250: " + args[i];
        (arg == "--player" ? parsed.player : parsed.directory) = std::move(text);
    }
    if (parsed.all && (parsed.player || parsed.directory))
        return "--all wyklucza --player i --dir";
    if (!parsed.all && (!parsed.player || !parsed.directory))
        return "potrzebne --player i --dir albo --all";
    return "";
}

}  // namespace

int RunGenerate(const Context& context, const std::vector<std::string>& args) {
    GenerateArgs parsed;
    if (const std::string problem = ParseArgs(args, parsed); !problem.empty()) return Usage(problem);

    State state;
    if (!Load(context, state)) return kExitFailure;

    std::vector<const Player_*> chosen;
    for (const Player_& player : state.players) {
        if (parsed.all) {
            if (!player.tours.empty()) chosen.push_back(&player);
        } else if (player.name == *parsed.player && player.directory == *parsed.directory) {
            chosen.push_back(&player);  // the first match, as the window finds it
            break;
        }
    }
    if (!parsed.all && chosen.empty())
        return Fail("nie ma zawodnika " + Cp1250ToUtf8(*parsed.player) + " z katalogiem " +
                    Cp1250ToUtf8(*parsed.directory));

    const DateTime today = RegionalDates::Today();
    for (const Player_* player : chosen) {
        try {
            site::GenerateSite(context.startDirectory, *player, context.dates, today);
        } catch (const FileError& error) {
            return Fail(error.what());
        }
    }
    return kExitOk;
}

}  // namespace rach::cli
