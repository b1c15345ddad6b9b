// rachowniki-cli check: reads stat.dat and counts what it holds.

#include <iostream>

#include "cli/cli.h"
#include "model/database.h"
#include "model/database_recovery.h"
#include "platform/path_text.h"

namespace rach::cli {

int RunCheck(const Context& context, const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("nieznany argument: " + args.front());
    std::optional<DatabaseLock> lock;
    DatabaseCounts counts;
    // The records are read and counted, not kept: nothing here needs them.
    if (!ReadLocked(context, lock, [&] {
            counts = CountDatabase(context.startDirectory, context.dates, context.dateOrder);
        }))
        return kExitFailure;
    std::cout << "gracze: " << counts.players << ", turnieje: " << counts.tours
              << ", partie: " << counts.games << "\n";
    // The counts are stat.dat's; what a window typed and did not save is not among them.
    if (RecoveryPresent(context.startDirectory))
        std::cerr << "Uwaga: plik " << PathForMessage(RecoveryPath(context.startDirectory))
                  << " to niezapisane zmiany okna programu; uruchom Rachowniki w tym folderze, "
                     "aby je przywrócić albo odrzucić.\n";
    std::cout.flush();
    return std::cout ? kExitOk : kExitFailure;
}

}  // namespace rach::cli
