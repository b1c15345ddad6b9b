// rachowniki-cli check: reads stat.dat and counts what it holds.

#include <cstdlib>
#include <iostream>

#include "cli/cli.h"

namespace rach::cli {

int RunCheck(const Context& context, const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("nieznany argument: " + args.front());
    State state;
    std::optional<DatabaseLock> lock;
    if (!Load(context, state, lock)) return kExitFailure;
    std::size_t tours = 0;
    std::size_t games = 0;
    for (const Player_& player : state.players) {
        tours += player.tours.size();
        for (const Tour_& tour : player.tours) games += tour.games.size();
    }
    std::cout << "gracze: " << state.players.size() << ", turnieje: " << tours
              << ", partie: " << games << "\n";
    std::cout.flush();
    const bool written = static_cast<bool>(std::cout);
    lock.reset();
    // Freeing a million records one by one takes longer than reading them; the end of the
    // process gives all their memory back at once.
    std::_Exit(written ? kExitOk : kExitFailure);
}

}  // namespace rach::cli
