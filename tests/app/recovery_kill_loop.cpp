// Hundreds of kills of the typing window, with the checks of the kill tests, and their figures:
//     recovery_kill_loop [KILLS] [SEED]
// Exit status 1 when any kill left something the next start could not give back.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "kill_check.h"
#include "support/scratch_directory.h"

// Starts a new typist for each kill, ends it at a random moment and lets CheckAfterKill judge what
// its folder gives back, summing the results for the closing figures. One generator, seeded with 1
// by default, draws the pace, the kind of kill and the waits, so the same arguments repeat the
// draws, though not the exact timing. Each kill has its own folder; the settings folder is shared.
int main(int argc, char* argv[]) {
    using namespace rach::testing;
    using namespace rach::testing::typist;
    namespace fs = std::filesystem;
    const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u);
    constexpr int kGames = 40;
    constexpr int kSaveEvery = 7;
    const ScratchDirectory scratch("kill-loop");
    int found = 0, complete = 0, failures = 0, afterPause = 0, duringSave = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const fs::path start = scratch.path() / ("kill-" + std::to_string(kill));
        fs::create_directories(start);
        const int pace = std::uniform_int_distribution<int>(5, 80)(random);
        TypistProcess typist(start, scratch.path() / "settings", kGames, kSaveEvery, pace);
        if (!typist.WaitForReady(60000)) {
            std::printf("kill %d: the typist did not start\n%s", kill, typist.output().c_str());
            ++failures;
            continue;
        }
        // Of twenty values one means a pause, seven (1 to 7) a save and twelve typing: about 10,
        // 70 and 120 of 200 kills.
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        if (kind == 0) {  // after a pause
            typist.WaitForPause(120000);
            typist.Pass(3500);
            ++afterPause;
        } else if (kind < 8) {  // in a save
            // Gives 7 to 35, so the awaited save always comes before the last of the 40 games.
            const int save = kSaveEvery * std::uniform_int_distribution<int>(1, 5)(random);
            typist.WaitForSaving(save, 120000);
            typist.Pass(std::uniform_int_distribution<int>(0, 30)(random));
            ++duringSave;
        } else {  // while typing
            typist.Pass(std::uniform_int_distribution<int>(0, 4000)(random));
        }
        typist.Kill();
        const KillCheck check = CheckAfterKill(start, typist);
        found += check.recoveryFound;
        complete += check.complete;
        // Only after a pause must every game return: the last save is at game 35, so 36 to 40
        // depend on the recovery.
        const bool pausedButIncomplete = kind == 0 && (!check.complete || check.games != kGames);
        if (!check.failure.empty() || pausedButIncomplete) {
            ++failures;
            std::printf("kill %d: %s\n", kill,
                        check.failure.empty() ? "after a pause, not every game came back"
                                              : check.failure.c_str());
        }
        fs::remove_all(start);
    }
    std::printf(
        "kills: %d (after a pause: %d, in a save: %d, while typing: %d)\n"
        "recoveries found: %d\ncomplete (every typed game back): %d\nfailures: %d\n",
        kills, afterPause, duringSave, kills - afterPause - duringSave, found, complete, failures);
    return failures == 0 ? 0 : 1;
}
