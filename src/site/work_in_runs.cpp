/*
 * Shares the items of a round among threads through an atomic counter and keeps the failure with
 * the lowest index. Start sets the round's fields and then raises round_ under lock_, which wakes
 * the threads in Wait; they and the calling thread take items in Share. Finish waits until busy_
 * is 0 and rethrows. One thread drives the rounds, and each Start needs its Finish before the
 * next.
 */
#include "site/work_in_runs.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace rach::site {

namespace {

// Larger than any real item, so it stops no work and loses every comparison for the lowest
// failure.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

}  // namespace

RunWorkers::RunWorkers(std::size_t workers) {
    workers = std::max<std::size_t>(workers, 1);
    if (workers == 1) {
        failures_.resize(1);
        return;
    }
    try {
        starter_ = std::jthread([this, workers] { StartThreads(workers); });
    } catch (const std::system_error&) {
        StartThreads(workers);
    }
}

void RunWorkers::StartThreads(std::size_t workers) {
    threads_.reserve(workers - 1);
    for (std::size_t worker = 1; worker < workers; ++worker) {
        try {
            threads_.emplace_back([this, worker] { Wait(worker); });
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
    }
    // Sized by the threads that really started, plus the caller's slot 0.
    failures_.resize(threads_.size() + 1);
}

// Must come before any use of threads_ or failures_, which the starter may still be changing.
// Later calls find nothing to join.
void RunWorkers::Started() {
    if (starter_.joinable()) starter_.join();
}

std::size_t RunWorkers::size() {
    Started();
    return threads_.size() + 1;
}

RunWorkers::~RunWorkers() {
    Started();
    // Without ending_ set first, the joins below would wait forever for threads asleep in Wait.
    End();
    threads_.clear();  // joins
}

void RunWorkers::End() {
    {
        const std::lock_guard guard(lock_);
        ending_ = true;
    }
    started_.notify_all();
}

void RunWorkers::Wait(std::size_t worker) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            // Comparing with seen ignores spurious wakeups and also catches a round that began
            // before this thread got here.
            started_.wait(guard, [&] { return ending_ || round_ != seen; });
            // Returns without lowering busy_, so End belongs after Finish, not inside a round.
            if (ending_) return;
            seen = round_;
        }
        Share(worker);
        {
            const std::lock_guard guard(lock_);
            --busy_;
        }
        finished_.notify_all();
    }
}

void RunWorkers::Share(std::size_t worker) {
    for (;;) {
        // With count 10 and run 4 the workers get 0-3, 4-7 and 8-9; the next value, 12, ends the
        // loop.
        const std::size_t begin = next_.fetch_add(run_, std::memory_order_relaxed);
        if (begin >= count_) return;
        const std::size_t end = std::min(count_, begin + run_);
        for (std::size_t item = begin; item < end; ++item) {
            // Runs are handed out in ascending order, so items below the failure are already with
            // a worker and still get done.
            if (item > firstFailed_.load(std::memory_order_relaxed)) return;
            if (stop_ && stop_->load(std::memory_order_relaxed)) return;
            try {
                (*work_)(worker, item);
            } catch (...) {
                // Each worker writes only its own slot, so no lock is needed.
                failures_[worker] = {item, std::current_exception()};
                std::size_t seen = firstFailed_.load(std::memory_order_relaxed);
                // Only ever lowers the value; a failed exchange reloads seen and compares again.
                while (item < seen && !firstFailed_.compare_exchange_weak(seen, item)) {}
                return;
            }
        }
    }
}

void RunWorkers::Run(std::size_t count, std::size_t run, const Work& work,
                     const std::atomic<bool>* stop) {
    Start(count, run, work, stop);
    Finish();
}

void RunWorkers::Start(std::size_t count, std::size_t run, const Work& work,
                       const std::atomic<bool>* stop) {
    Started();
    if (ending_) threads_.clear();  // joins: the calling thread does every round alone
    count_ = count;
    run_ = std::max<std::size_t>(run, 1);
    work_ = &work;
    stop_ = stop;
    next_.store(0, std::memory_order_relaxed);
    firstFailed_.store(kNone, std::memory_order_relaxed);
    std::fill(failures_.begin(), failures_.end(), Failure{kNone, nullptr});
    // Not worth waking the others for what fits in one run.
    together_ = !threads_.empty() && count > run_;
    if (!together_) return;
    {
        // The lock publishes the fields set above, and busy_ is set before any thread can lower
        // it.
        const std::lock_guard guard(lock_);
        ++round_;
        busy_ = threads_.size();
    }
    started_.notify_all();
}

void RunWorkers::Finish() {
    Share(0);
    if (together_) {
        std::unique_lock guard(lock_);
        finished_.wait(guard, [&] { return busy_ == 0; });
    }
    together_ = false;
    // Without a failure every slot holds kNone and a null error, so nothing is thrown.
    const auto first =
        std::min_element(failures_.begin(), failures_.end(),
                         [](const Failure& a, const Failure& b) { return a.item < b.item; });
    if (first->error) std::rethrow_exception(first->error);
}

}  // namespace rach::site
