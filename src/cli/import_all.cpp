// rachowniki-cli import-all: one tournament listing for every player of the database whose
// section it holds, saved into stat.dat at once (or only shown with --dry-run).

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "base/text.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "editing/typed_date.h"
#include "import/club_import.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::cli {

namespace {

// Adds one named and dated tournament to the players of the database whose sections a listing
// holds, or replaces it on request. RunImportAll loads the records under a lock, reads the
// sections for the known player names and builds a plan that gives each player found a status. The
// plan is printed before anything is decided, so the user sees it even when the import is then
// refused. Applying it changes the loaded players in memory, and a single save writes them all.
struct ImportAllArguments {
    std::string name;  // Windows-1250
    DateTime date = 0.0;
    bool dryRun = false;
    bool replace = false;
    std::string listing;
};

// The day as year-month-day, an example of the form every setting reads.
std::string IsoDate(DateTime value) {
    const CivilDate date = DecodeDate(value);
    // Pads to two digits: 3 becomes "03" and 12 stays "12", so 3 December 2024 reads 2024-12-03.
    const auto two = [](int n) { return (n < 10 ? "0" : "") + IntToStr(n); };
    return IntToStr(date.year) + "-" + two(date.month) + "-" + two(date.day);
}

// Returns the first problem found, or empty text on success; after a problem, out may be partly
// filled. The context is needed because the date is read by the regional settings.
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
    // The date reader is given Windows-1250 text, as month names may be typed. A date without such
    // a form ends as an unreadable one, and the message quotes the original UTF-8.
    const std::optional<std::string> dateText = Utf8ToCp1250(date);
    const std::optional<DateTime> day =
        dateText
            ? ReadTypedDate(*dateText, context.dates, MonthNames::Of(context.dates.localeName()))
            : std::nullopt;
    // The examples show today's date in three forms: short, long and year-month-day.
    if (!day)
        return "--date: nie można odczytać daty \"" + date + "\"; wpisz ją na przykład tak: " +
               Cp1250ToUtf8(context.dates.ShortDate(context.today)) + ", " +
               Cp1250ToUtf8(context.dates.LongDate(context.today)) + " albo " +
               IsoDate(context.today);
    out.date = *day;
    out.dryRun = parsed.Has("--dry-run");
    out.replace = parsed.Has("--replace");
    out.listing = parsed.plain.front();
    return {};
}

const char* StatusText(import::ClubImportStatus status) {
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when a status is added.
    switch (status) {
        case import::ClubImportStatus::add: return "dodano";
        case import::ClubImportStatus::replace: return "zastąpiono";
        case import::ClubImportStatus::exists: return "już jest, bez zmian";
        case import::ClubImportStatus::unreadable:
            return "żadnego wiersza partii nie można odczytać";
    }
    return "";
}

// The totals cover every entry, also those that will not change: entries with 5 and 7 games give
// 12 even when one of them already exists. Only the "do zmiany" figure counts the changes.
void PrintPlan(const import::ClubImportPlan& plan) {
    std::size_t games = 0;
    std::size_t skipped = 0;
    for (const import::PlayerImport& entry : plan.players) {
        std::cout << Cp1250ToUtf8(entry.player->name) << ", "
                  << Cp1250ToUtf8(entry.player->directory) << ": " << StatusText(entry.status)
                  << "; partie " << entry.games << ", pominięte wiersze " << entry.skippedLines
                  << "\n";
        games += entry.games;
        skipped += entry.skippedLines;
    }
    std::cout << "razem: gracze " << plan.players.size() << ", do zmiany " << plan.Changing()
              << "; partie " << games << ", pominięte wiersze " << skipped << "\n";
    // The file's one last line: named once, whichever sections it cut.
    for (const import::PlayerImport& entry : plan.players) {
        // Zero means that no unterminated line was met in this section.
        if (entry.unterminatedLine == 0) continue;
        std::cerr << "rachowniki-cli: " << import::UnterminatedLineMessage(entry.unterminatedLine)
                  << "\n";
        break;
    }
}

}  // namespace

int RunImportAll(const Context& context, const std::vector<std::string>& args) {
    ImportAllArguments parsed;
    if (const std::string problem = ReadImportAllArguments(args, context, parsed); !problem.empty())
        return Usage(problem);

    State& state = StateLeftToExit();
    // A dry run loads the records and takes the lock too, as the plan depends on the players and
    // their tournaments.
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
    // No section at all is a failure, unlike sections that are all present already, which end
    // below as a success.
    if (!plan.AnySection()) return Fail(parsed.listing + ": " + import::NoClubSectionMessage());
    PrintPlan(plan);
    // One unreadable section stops the import for everyone: with 10 players and 1 unreadable, none
    // is changed. The test stands before the dry-run exit, so a dry run fails in the same case.
    if (const std::size_t unreadable = plan.Unreadable(); unreadable > 0)
        return Fail(parsed.listing + ": " + import::UnreadableClubMessage(unreadable));
    // With nothing to change the database is not written again.
    if (parsed.dryRun || plan.Changing() == 0) return kExitOk;
    import::ApplyClubImport(plan);
    try {
        // The plan refers to the players held in state, so saving state writes what was applied.
        SaveDatabase(state, context.dates, context.now);
        // kopie/ is tidied while the lock is still held.
        FinishCopiesWork();
    } catch (const FileError& error) {
        return Fail(error.what());
    }
    return kExitOk;
}

}  // namespace rach::cli
