/*
 * Hands pieces from the calling thread to one writing thread through a single slot, pending_,
 * guarded by lock_. Write fills the slot, Run empties it and calls write_ with the lock released,
 * and changed_ carries the news in both directions. The first exception is kept in failure_, and
 * Write and Finish rethrow it on the caller's thread.
 */
#include "model/overlapped_writer.h"

#include <utility>

namespace rach {

// thread_ is the last member declared, so the flags, the lock and write_ are ready before Run
// first touches them.
OverlappedWriter::OverlappedWriter(std::function<void(std::string_view)> write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

OverlappedWriter::~OverlappedWriter() { Stop(); }

void OverlappedWriter::Stop() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void OverlappedWriter::Run() {
    std::string piece;
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return hasPending_ || stopping_; });
        // Stopping alone does not end the loop: a piece still in the slot is dealt with first.
        if (!hasPending_) return;
        if (failure_) {  // a file that failed takes no more pieces
            hasPending_ = false;
            continue;
        }
        piece.swap(pending_);  // both buffers keep their room: no allocation after the first
        hasPending_ = false;
        writing_ = true;
        guard.unlock();
        changed_.notify_all();
        std::exception_ptr failed;
        try {
            write_(piece);
        } catch (...) {
            failed = std::current_exception();
        }
        guard.lock();
        writing_ = false;
        if (failed && !failure_) failure_ = failed;
        changed_.notify_all();
    }
}

void OverlappedWriter::Write(std::string_view piece) {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !hasPending_ || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    pending_.assign(piece);
    hasPending_ = true;
    guard.unlock();
    changed_.notify_all();
}

void OverlappedWriter::Finish() {
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return (!hasPending_ && !writing_) || failure_; });
    }
    Stop();
    // Read without the lock: Stop has joined the thread that sets it.
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace rach
