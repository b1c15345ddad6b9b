/*
 * Runs the numbered items of one round at a time on the calling thread and a set of waiting
 * threads. Begin publishes a round under lock_, each thread copies it and cuts runs of items from
 * the shared counter next_, and Finish has the caller join in as worker 0, waits until accounted_
 * covers the whole round and rethrows the failure with the lowest item number. Threads that cannot
 * be started only leave fewer hands, since the caller can do a round alone. A round must be
 * finished before the next begins, as both use the same counters and failures.
 */
#include "base/worker_pool.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace rach {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// next_ holds the round's number above its next item.
constexpr int kItemBits = 40;
// Items have the low 40 bits, so a round's count must stay below 2^40 or it would spill into the
// tag.
constexpr std::uint64_t kItemMask = (std::uint64_t{1} << kItemBits) - 1;
constexpr std::uint64_t kRoundMask = (std::uint64_t{1} << (64 - kItemBits)) - 1;

std::uint64_t RoundTag(std::uint64_t number) { return (number & kRoundMask) << kItemBits; }

}  // namespace

void StartThrough(const ThreadStarting& starting, const std::function<void()>& start) {
    if (starting)
        starting(start);
    else
        start();
}

void AddThreads(std::vector<std::jthread>& threads, std::size_t first, std::size_t end,
                const std::function<void(std::size_t worker)>& work) {
    // The sizes are unsigned: without the test, an end below first would ask for a huge reserve.
    threads.reserve(threads.size() + (end > first ? end - first : 0));
    for (std::size_t worker = first; worker < end; ++worker) {
        try {
            threads.emplace_back([work, worker] { work(worker); });
        } catch (const std::system_error&) {
            // The threads already started stay; the rest are not tried.
            return;
        }
    }
}

WorkerPool::WorkerPool(std::size_t workers, const ThreadStarting& starting) {
    workers = std::max<std::size_t>(workers, 1);
    // Sized before any thread runs: a round may begin while the threads are still being started.
    failures_.resize(workers);
    if (workers == 1) return;
    // The lambda refers to workers on this stack, so starting has to run it before it returns.
    StartThrough(starting, [&] {
        try {
            starter_ = std::jthread([this, workers] { StartThreads(workers); });
        } catch (const std::system_error&) {
            StartThreads(workers);
        }
    });
}

void WorkerPool::StartThreads(std::size_t workers) {
    AddThreads(threads_, 1, workers, [this](std::size_t worker) { Wait(worker); });
}

// The starter thread appends to threads_, so nothing else may touch that vector before this join.
void WorkerPool::Started() {
    if (starter_.joinable()) starter_.join();
}

std::size_t WorkerPool::size() {
    Started();
    return threads_.size() + 1;
}

// End has to come before the joins, or they would wait for threads still asleep in Wait.
WorkerPool::~WorkerPool() {
    Started();
    End();
    threads_.clear();  // joins
}

void WorkerPool::End() {
    {
        // Changed under the lock, so a thread between testing ending_ and falling asleep cannot
        // miss the wake.
        const std::lock_guard guard(lock_);
        ending_ = true;
    }
    started_.notify_all();
}

void WorkerPool::Wait(std::size_t worker) {
    std::uint64_t seen = 0;
    for (;;) {
        Round round;
        {
            std::unique_lock guard(lock_);
            started_.wait(guard, [&] { return ending_ || round_.number != seen; });
            if (ending_) return;
            round = round_;
            seen = round.number;
        }
        Share(worker, round);
    }
}

// Claims the next run by moving next_ past it. With count 10 and run 4 the claims are 0-4, 4-8 and
// 8-10, then begin is 10 and nothing is left. A thread still holding an older round finds another
// tag and takes nothing, so it never touches that round's work again.
bool WorkerPool::Take(const Round& round, std::size_t& begin, std::size_t& end) {
    const std::uint64_t tag = RoundTag(round.number);
    std::uint64_t next = next_.load(std::memory_order_acquire);
    for (;;) {
        if ((next & ~kItemMask) != tag) return false;
        begin = static_cast<std::size_t>(next & kItemMask);
        if (begin >= round.count) return false;
        end = std::min(round.count, begin + round.run);
        if (next_.compare_exchange_weak(next, tag | end, std::memory_order_acq_rel)) return true;
    }
}

void WorkerPool::Share(std::size_t worker, const Round& round) {
    std::size_t begin = 0;
    std::size_t end = 0;
    while (Take(round, begin, end)) {
        for (std::size_t item = begin; item < end; ++item) {
            // Passed over, not done: the run is still accounted for below.
            if (item > firstFailed_.load(std::memory_order_relaxed)) break;
            if (round.stop && round.stop->load(std::memory_order_relaxed)) break;
            try {
                (*round.work)(worker, item);
            } catch (...) {
                // A worker's runs come in rising order, so its first failure is its lowest.
                if (!failures_[worker].error) failures_[worker] = {item, std::current_exception()};
                std::size_t seen = firstFailed_.load(std::memory_order_relaxed);
                while (item < seen && !firstFailed_.compare_exchange_weak(seen, item)) {}
                break;
            }
        }
        // The whole run counts even after a break; otherwise the sum would never reach count and
        // Finish would wait for ever.
        const std::size_t taken = end - begin;
        if (accounted_.fetch_add(taken, std::memory_order_acq_rel) + taken == round.count) {
            // The lock orders this with the caller's look at accounted_, so no wake is lost.
            { const std::lock_guard guard(lock_); }
            finished_.notify_all();
        }
    }
}

void WorkerPool::Run(std::size_t count, std::size_t run, const Work& work,
                     const std::atomic<bool>* stop) {
    // Not worth waking the others for what fits in one run.
    Begin(count, run, work, stop, count > std::max<std::size_t>(run, 1));
    Finish();
}

// Returns with the round under way: work and stop are kept by address and must live until Finish
// returns.
void WorkerPool::Start(std::size_t count, std::size_t run, const Work& work,
                       const std::atomic<bool>* stop) {
    Begin(count, run, work, stop, count > 0);
}

void WorkerPool::Begin(std::size_t count, std::size_t run, const Work& work,
                       const std::atomic<bool>* stop, bool wakeOthers) {
    if (ending_) {
        Started();
        threads_.clear();  // joins: the calling thread does every round alone
    }
    std::fill(failures_.begin(), failures_.end(), Failure{kNone, nullptr});
    firstFailed_.store(kNone, std::memory_order_relaxed);
    accounted_.store(0, std::memory_order_relaxed);
    // The other threads may be starting still: whichever of them runs takes part.
    together_ = wakeOthers && failures_.size() > 1 && !ending_;
    {
        const std::lock_guard guard(lock_);
        // A run of 0 would never advance next_, so it becomes 1. Both stores share the lock: a
        // thread that saw the new round with the old tag would take nothing and sleep through it.
        round_ = Round{round_.number + 1, count, std::max<std::size_t>(run, 1), &work, stop};
        next_.store(RoundTag(round_.number), std::memory_order_release);
    }
    if (together_) started_.notify_all();
}

void WorkerPool::Finish() {
    Round round;
    {
        const std::lock_guard guard(lock_);
        round = round_;
    }
    Share(0, round);
    // Every item is taken now; those taken by other threads may still be in their hands.
    if (accounted_.load(std::memory_order_acquire) != round.count) {
        std::unique_lock guard(lock_);
        finished_.wait(guard,
                       [&] { return accounted_.load(std::memory_order_acquire) == round.count; });
    }
    together_ = false;
    // Workers without a failure hold kNone and sort last. If items 7 and 3 failed on two workers,
    // the exception of 3 is thrown.
    const auto first =
        std::min_element(failures_.begin(), failures_.end(),
                         [](const Failure& a, const Failure& b) { return a.item < b.item; });
    if (first->error) std::rethrow_exception(first->error);
}

}  // namespace rach
