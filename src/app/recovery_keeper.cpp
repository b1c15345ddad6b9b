#include "app/recovery_keeper.h"

#include <exception>
#include <utility>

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
      looked_(changes_()),
      writer_([this] { Write(); }) {
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(kLookEveryMs);
}

RecoveryKeeper::~RecoveryKeeper() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

std::filesystem::path RecoveryKeeper::BeforeSave() {
    WaitForWriter();
    if (state_.startDirectory.empty()) return {};
    return RecoveryPath(state_.startDirectory);
}

void RecoveryKeeper::Settled() {
    looked_ = changes_();
    kept_ = true;
    Hand(Job{state_.startDirectory, std::nullopt});
    WaitForWriter();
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
        Hand(Job{state_.startDirectory, RecoveryBytes(state_, dates_)});
    } catch (const std::exception& error) {
        kept_ = false;
        qWarning("%s", error.what());
    }
}

void RecoveryKeeper::Hand(Job job) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(job);
    }
    wake_.notify_all();
}

void RecoveryKeeper::WaitForWriter() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !pending_ && !writing_; });
}

void RecoveryKeeper::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping, nothing left to write
        const Job job = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        try {
            if (job.bytes)
                WriteRecovery(job.startDirectory, *job.bytes);
            else
                RemoveRecovery(job.startDirectory);
            kept_ = true;
        } catch (const std::exception& error) {
            // Not a box once a second: a folder that cannot take the file cannot take the save
            // either, and the save says so. The next change tries again; a file left after a
            // save holds what stat.dat holds, and the next start removes it.
            kept_ = false;
            qWarning("%s", error.what());
        }
        lock.lock();
        writing_ = false;
        wake_.notify_all();
    }
}

}  // namespace rach
