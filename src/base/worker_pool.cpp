#include "base/worker_pool.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace rach {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

}  // namespace

void StartThrough(const ThreadStarting& starting, const std::function<void()>& start) {
    if (starting)
        starting(start);
    else
        start();
}

void AddThreads(std::vector<std::jthread>& threads, std::size_t first, std::size_t end,
                const std::function<void(std::size_t worker)>& work) {
    threads.reserve(threads.size() + (end > first ? end - first : 0));
    for (std::size_t worker = first; worker < end; ++worker) {
        try {
            threads.emplace_back([work, worker] { work(worker); });
        } catch (const std::system_error&) {
            return;
        }
    }
}

WorkerPool::WorkerPool(std::size_t workers, const ThreadStarting& starting) {
    workers = std::max<std::size_t>(workers, 1);
    if (workers == 1) {
        failures_.resize(1);
        return;
    }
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
    failures_.resize(threads_.size() + 1);
}

void WorkerPool::Started() {
    if (starter_.joinable()) starter_.join();
}

std::size_t WorkerPool::size() {
    Started();
    return threads_.size() + 1;
}

WorkerPool::~WorkerPool() {
    Started();
    End();
    threads_.clear();  // joins
}

void WorkerPool::End() {
    {
        const std::lock_guard guard(lock_);
        ending_ = true;
    }
    started_.notify_all();
}

void WorkerPool::Wait(std::size_t worker) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard(lock_);
            started_.wait(guard, [&] { return ending_ || round_ != seen; });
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

void WorkerPool::Share(std::size_t worker) {
    for (;;) {
        const std::size_t begin = next_.fetch_add(run_, std::memory_order_relaxed);
        if (begin >= count_) return;
        const std::size_t end = std::min(count_, begin + run_);
        for (std::size_t item = begin; item < end; ++item) {
            if (item > firstFailed_.load(std::memory_order_relaxed)) return;
            if (stop_ && stop_->load(std::memory_order_relaxed)) return;
            try {
                (*work_)(worker, item);
            } catch (...) {
                failures_[worker] = {item, std::current_exception()};
                std::size_t seen = firstFailed_.load(std::memory_order_relaxed);
                while (item < seen && !firstFailed_.compare_exchange_weak(seen, item)) {}
                return;
            }
        }
    }
}

void WorkerPool::Run(std::size_t count, std::size_t run, const Work& work,
                     const std::atomic<bool>* stop) {
    // Not worth waking the others for what fits in one run.
    Begin(count, run, work, stop, count > std::max<std::size_t>(run, 1));
    Finish();
}

void WorkerPool::Start(std::size_t count, std::size_t run, const Work& work,
                       const std::atomic<bool>* stop) {
    Begin(count, run, work, stop, count > 0);
}

void WorkerPool::Begin(std::size_t count, std::size_t run, const Work& work,
                       const std::atomic<bool>* stop, bool wakeOthers) {
    Started();
    if (ending_) threads_.clear();  // joins: the calling thread does every round alone
    count_ = count;
    run_ = std::max<std::size_t>(run, 1);
    work_ = &work;
    stop_ = stop;
    next_.store(0, std::memory_order_relaxed);
    firstFailed_.store(kNone, std::memory_order_relaxed);
    std::fill(failures_.begin(), failures_.end(), Failure{kNone, nullptr});
    together_ = !threads_.empty() && wakeOthers;
    if (!together_) return;
    {
        const std::lock_guard guard(lock_);
        ++round_;
        busy_ = threads_.size();
    }
    started_.notify_all();
}

void WorkerPool::Finish() {
    Share(0);
    if (together_) {
        std::unique_lock guard(lock_);
        finished_.wait(guard, [&] { return busy_ == 0; });
    }
    together_ = false;
    const auto first =
        std::min_element(failures_.begin(), failures_.end(),
                         [](const Failure& a, const Failure& b) { return a.item < b.item; });
    if (first->error) std::rethrow_exception(first->error);
}

}  // namespace rach
