// rachowniki-cli import-all: one tournament listing for every player of the database whose
// section it holds, saved into stat.dat at once (or only shown with --dry-run).

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "import/club_import.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::cli {

namespace {

struct ImportAllArguments {
    std::string name;  // Windows-1250
    DateTime date = 0.0;
    bool dryRun = false;
    bool replace = false;
    std::string listing;
};

std::string ReadImportAllArguments(const std::vector<std::string>& args, const Context& context,
                                   ImportAllArguments& out) {
    Arguments parsed;
    const ArgumentRules rules{{"--name", "--date"}, {"--dry-run", "--replace"}, 1};
    if (std::string problem = ParseArguments(args, rules, parsed); !problem.empty()) return problem;
    if (!parsed.Has("--name")) return "brak --name";
    if (!parsed.Has("--date")) return "brak --date";
    if (parsed.plain.empty()) return "brak pliku z partiami";
    const std::string& name = *parsed.Value("--name");
    // The tournament panel adds no tournament without a name either.
    if (name.empty()) return "--name: pusta nazwa turnieju";
    if (std::string problem = Cp1250Value(parsed, "--name", out.name); !problem.empty())
        return problem;
    const std::string& date = *parsed.Value("--date");
    const std::optional<std::string> dateText = Utf8ToCp1250(date);
    if (!dateText || !context.dates.TryStoredDate(*dateText, out.date))
        return "--date: to nie jest data w formacie " + context.dates.shortPattern() +
               " ani rok-miesiąc-dzień: " + date;
    out.dryRun = parsed.Has("--dry-run");
    out.replace = parsed.Has("--replace");
    out.listing = parsed.plain.front();
    return {};
}

const char* StatusText(import::ClubImportStatus status) {
    switch (status) {
        case import::ClubImportStatus::add: return "added";
        case import::ClubImportStatus::replace: return "replaced";
        case import::ClubImportStatus::exists: return "already there, left alone";
        case import::ClubImportStatus::unreadable: return "no game line readable";
    }
    return "";
}

void PrintPlan(const import::ClubImportPlan& plan) {
    std::size_t games = 0;
    std::size_t skipped = 0;
    for (const import::PlayerImport& entry : plan.players) {
        std::cout << Cp1250ToUtf8(entry.player->name) << ", "
                  << Cp1250ToUtf8(entry.player->directory) << ": " << StatusText(entry.status)
                  << ", games " << entry.games << ", skipped lines " << entry.skippedLines << "\n";
        games += entry.games;
        skipped += entry.skippedLines;
    }
    std::cout << "total: players " << plan.players.size() << ", changed " << plan.Changing()
              << ", games " << games << ", skipped lines " << skipped << "\n";
}

}  // namespace

int RunImportAll(const Context& context, const std::vector<std::string>& args) {
    ImportAllArguments parsed;
    if (const std::string problem = ReadImportAllArguments(args, context, parsed); !problem.empty())
        return Usage(problem);

    State state;
    std::optional<DatabaseLock> lock;
    if (!Load(context, state, lock)) return kExitFailure;
    import::ListingSections sections;
    try {
        sections = import::ReadAllListing(PathFromUtf8(parsed.listing),
                                          import::PlayerNames(state.players));
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    import::ClubImportPlan plan =
        import::PlanClubImport(state.players, std::move(sections),
                               import::MakeClubTour(parsed.name, parsed.date), parsed.replace);
    if (!plan.AnySection()) return Fail(parsed.listing + ": " + import::NoClubSectionMessage());
    PrintPlan(plan);
    if (const std::size_t unreadable = plan.Unreadable(); unreadable > 0)
        return Fail(parsed.listing + ": " + import::UnreadableClubMessage(unreadable));
    if (parsed.dryRun || plan.Changing() == 0) return kExitOk;
    import::ApplyClubImport(plan);
    try {
        SaveDatabase(state, context.dates);
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    return kExitOk;
}

}  // namespace rach::cli
