#include "base/pieces_in_order.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rach {

namespace {

// The calling thread writes; the other workers make. A made piece waits for the writer, not the
// writer for a worker to wake: when one piece is written the next is most often made already,
// and when it is not, the writer makes a piece itself rather than wait (so a busy machine that
// gives the other threads no time costs no more than making and writing in turn).
class InOrder {
public:
    InOrder(PieceSteps& steps, std::size_t workers) : steps_(steps), workers_(workers) {}

    void Run(const ThreadStarting& starting) {
        std::vector<std::jthread> threads;
        StartThrough(starting, [&] {
            AddThreads(threads, 1, workers_.size(), [this](std::size_t worker) { Help(worker); });
        });
        {
            const std::lock_guard guard(lock_);
            helpers_ = threads.size();
        }
        Write();
        for (std::jthread& thread : threads) thread.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    struct Worker {
        std::size_t piece = 0;  // the number of the piece it holds
        bool holding = false;   // ... taken and not yet written
        bool made = false;
        std::string_view bytes;
    };

    void Fail() {
        {
            const std::lock_guard guard(lock_);
            if (!failure_) failure_ = std::current_exception();
        }
        madeOrDone_.notify_all();
        pieceWritten_.notify_all();
    }

    // Takes the next piece and makes it as worker; false when none was left.
    bool TakeAndMake(std::size_t worker) {
        Worker& self = workers_[worker];
        // Cut under a lock of its own: the writer's lock is only ever held for moments.
        std::size_t piece = 0;
        bool took = false;
        {
            const std::lock_guard taking(takeLock_);
            took = !noneLeft_ && steps_.Take(worker);
            noneLeft_ = !took;
            if (took) piece = taken_++;
        }
        {
            const std::lock_guard guard(lock_);
            if (took) {
                self.piece = piece;
                self.holding = true;
                self.made = false;
                ++held_;
            } else {
                exhausted_ = true;
            }
        }
        if (!took) return false;
        const std::string_view bytes = steps_.Make(worker);
        {
            const std::lock_guard guard(lock_);
            self.bytes = bytes;
            self.made = true;
        }
        madeOrDone_.notify_all();
        return true;
    }

    void Help(std::size_t worker) {
        const Worker& self = workers_[worker];
        try {
            for (;;) {
                {
                    std::unique_lock guard(lock_);
                    pieceWritten_.wait(guard, [&] { return !self.holding || failure_; });
                    if (failure_) return;
                }
                if (!TakeAndMake(worker)) break;
            }
        } catch (...) {
            Fail();
        }
        {
            const std::lock_guard guard(lock_);
            ++finished_;
        }
        madeOrDone_.notify_all();
    }

    void Write() {
        const Worker& self = workers_[0];
        try {
            for (;;) {
                Worker* next = nullptr;
                {
                    std::unique_lock guard(lock_);
                    for (;;) {
                        if (failure_) return;
                        next = Holder(written_);
                        if (next && next->made) break;
                        next = nullptr;
                        if (exhausted_ && finished_ == helpers_ && written_ == held_) return;
                        if (!self.holding && !exhausted_) break;  // nothing to write: make
                        madeOrDone_.wait(guard);
                    }
                }
                if (!next) {
                    TakeAndMake(0);
                    continue;
                }
                steps_.Write(next->bytes);
                {
                    const std::lock_guard guard(lock_);
                    next->holding = false;
                    ++written_;
                }
                pieceWritten_.notify_all();
            }
        } catch (...) {
            Fail();
        }
    }

    Worker* Holder(std::size_t piece) {
        for (Worker& worker : workers_)
            if (worker.holding && worker.piece == piece) return &worker;
        return nullptr;
    }

    PieceSteps& steps_;
    std::vector<Worker> workers_;
    std::mutex takeLock_;  // over Take, taken_ and noneLeft_
    std::size_t taken_ = 0;
    bool noneLeft_ = false;
    std::mutex lock_;                       // over the rest
    std::condition_variable madeOrDone_;    // the writer waits on it
    std::condition_variable pieceWritten_;  // the other workers wait on it
    std::size_t held_ = 0;                  // pieces taken and registered
    std::size_t written_ = 0;
    bool exhausted_ = false;  // a Take found no piece left
    std::size_t helpers_ = 0;
    std::size_t finished_ = 0;  // helpers that stopped
    std::exception_ptr failure_;
};

}  // namespace

void WritePiecesInOrder(PieceSteps& steps, std::size_t workers, const ThreadStarting& starting) {
    InOrder(steps, workers == 0 ? 1 : workers).Run(starting);
}

}  // namespace rach
