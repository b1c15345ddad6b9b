#include "app/recovery_keeper.h"

#include <exception>

#include "model/database_recovery.h"

namespace rach {

namespace {

// Once a second: the file is then at most about two seconds behind what was typed.
constexpr int kLookEveryMs = 1000;

}  // namespace

RecoveryKeeper::RecoveryKeeper(const State& state, const RegionalDates& dates,
                               std::function<std::uint64_t()> changes, std::function<bool()> busy,
                               QObject* parent)
    : QObject(parent),
      state_(state),
      dates_(dates),
      changes_(std::move(changes)),
      busy_(std::move(busy)),
      looked_(changes_()) {
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(kLookEveryMs);
}

void RecoveryKeeper::BeforeSave() {
    if (changes_() == looked_ && kept_) return;  // up to date: nothing to do
    looked_ = changes_();
    Keep();
}

void RecoveryKeeper::Settled() {
    looked_ = changes_();
    kept_ = true;
    try {
        RemoveRecovery(state_.startDirectory);
    } catch (const std::exception& error) {
        // The next start finds it holding what stat.dat holds, and removes it then.
        qWarning("%s", error.what());
    }
}

void RecoveryKeeper::Look() {
    if (busy_()) return;
    const std::uint64_t changes = changes_();
    if (changes == looked_) return;
    looked_ = changes;
    Keep();
}

void RecoveryKeeper::Keep() {
    // A window over no folder (a bare state) has no data folder to keep anything in.
    if (state_.startDirectory.empty()) return;
    try {
        KeepRecovery(state_, dates_);
        kept_ = true;
    } catch (const std::exception& error) {
        // Not a box once a second: a folder that cannot take the file cannot take the save
        // either, and the save says so. The next change tries again.
        kept_ = false;
        qWarning("%s", error.what());
    }
}

}  // namespace rach
