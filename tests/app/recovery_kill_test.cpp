// The window killed with SIGKILL while typing and while saving: stat.dat stays whole, and the
// next start gives back at least what was saved, and everything typed up to a pause.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kill_check.h"
#include "model/database_recovery.h"
#include "support/scratch_directory.h"

namespace rach::testing::typist {
namespace {

namespace fs = std::filesystem;

constexpr int kGames = 30;
constexpr int kSaveEvery = 7;
constexpr int kPaceMs = 40;
// A start and a season on a loaded machine: generous.
constexpr int kStartMs = 60000;
constexpr int kSeasonMs = 120000;

class RecoveryKillTest : public ::testing::Test {
protected:
    // A fresh folder each time; the typist's settings beside it.
    KillCheck KillAt(const std::function<void(TypistProcess&)>& until, int index) {
        const fs::path start = scratch.path() / ("kill-" + std::to_string(index));
        fs::create_directories(start);
        TypistProcess typist(start, scratch.path() / "settings", kGames, kSaveEvery, kPaceMs);
        EXPECT_TRUE(typist.WaitForReady(kStartMs)) << typist.output();
        until(typist);
        typist.Kill();
        KillCheck check = CheckAfterKill(start, typist);
        EXPECT_EQ(check.failure, "") << "kill " << index << "\n" << typist.output();
        return check;
    }

    ScratchDirectory scratch{"kills"};
};

TEST_F(RecoveryKillTest, KilledWhileTypingLosesNothingSaved) {
    // After game k, a little later each time: between keys, in a look, in the keeper's write.
    for (int kill = 0; kill < 12; ++kill) {
        const int game = 1 + kill * 5 % (kGames - 1);
        KillAt(
            [&](TypistProcess& typist) {
                ASSERT_TRUE(typist.WaitForGame(game, kSeasonMs));
                typist.Pass(kill * 97 % 1300);
            },
            kill);
    }
}

TEST_F(RecoveryKillTest, KilledWhileSavingLeavesStatDatWholeAndNoStaleRecovery) {
    for (int kill = 0; kill < 10; ++kill) {
        const int save = kSaveEvery * (1 + kill % 4);
        KillAt(
            [&](TypistProcess& typist) {
                ASSERT_TRUE(typist.WaitForSaving(save, kSeasonMs));
                typist.Pass(kill * 3 % 25);
            },
            kill);
    }
}

TEST_F(RecoveryKillTest, AfterAPauseTheRecoveryHoldsExactlyTheTypedGames) {
    for (int kill = 0; kill < 2; ++kill) {
        // Game 30 is after the last save (28): two games only the recovery file holds.
        const KillCheck check = KillAt(
            [&](TypistProcess& typist) {
                ASSERT_TRUE(typist.WaitForPause(kSeasonMs));
                typist.Pass(3500);
            },
            kill);
        EXPECT_TRUE(check.recoveryFound);
        EXPECT_TRUE(check.complete);
        EXPECT_EQ(check.games, kGames);
    }
}

}  // namespace
}  // namespace rach::testing::typist
