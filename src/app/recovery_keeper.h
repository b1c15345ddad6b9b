#pragma once
// Keeps the window's unsaved records in the recovery file (model/database_recovery.h) at most
// about two seconds behind the typing, so that a crash loses nothing typed. It looks once a
// second and does anything only when the change count moved since it last looked: an idle
// window formats nothing. The records are formatted on the window's thread (they change under
// it otherwise); the file is written on a thread of its own, so a large database's write and
// sync do not stop the typing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <QObject>
#include <QTimer>

#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    // changes: the window's count of steps that changed the records; busy: while a save or a
    // generation works on the records beside the window's thread, nothing is looked at.
    RecoveryKeeper(const State& state, const RegionalDates& dates,
                   std::function<std::uint64_t()> changes, std::function<bool()> busy,
                   QObject* parent = nullptr);
    // A write under way is finished first.
    ~RecoveryKeeper() override;

    // Right before a save: no write of the keeper's is under way or to come; the save itself
    // gives its new file the recovery file's name right before its rename (SaveDatabase's
    // alsoAs, which this returns), so a program killed after the rename but before Settled
    // leaves a recovery file equal to stat.dat (the next start removes it), never one older.
    std::filesystem::path BeforeSave();
    // The records are saved, or the user dropped them: the recovery file goes (before this
    // returns), and the records as they are now count as looked at.
    void Settled();

private:
    // What the writer is to do in a folder: write the bytes, or remove the file (nothing).
    struct Job {
        std::filesystem::path startDirectory;
        std::optional<std::string> bytes;
    };
    void Look();
    // The records formatted and handed to the writer.
    void Keep();
    // A job replaces one not yet started: only the latest records count.
    void Hand(Job job);
    void WaitForWriter();
    void Write();

    const State& state_;
    const RegionalDates& dates_;
    std::function<std::uint64_t()> changes_;
    std::function<bool()> busy_;
    std::uint64_t looked_ = 0;
    // The file held the records as they were when last looked at (false after a failure).
    std::atomic<bool> kept_{true};
    QTimer timer_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;  // last: started when everything it uses is there
};

}  // namespace rach
