#include "site/work_in_runs.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace rach::site {

void WorkInRuns(std::size_t count, std::size_t workers, std::size_t run,
                const std::function<void(std::size_t worker, std::size_t item)>& work,
                const std::atomic<bool>* stop) {
    run = std::max<std::size_t>(run, 1);
    workers = std::clamp<std::size_t>(workers, 1, std::max<std::size_t>((count + run - 1) / run, 1));
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailed{kNone};
    // Each worker's first failure; only the lowest item's is told.
    struct Failure {
        std::size_t item = kNone;
        std::exception_ptr error;
    };
    std::vector<Failure> failures(workers);
    const auto share = [&](std::size_t worker) {
        for (;;) {
            const std::size_t begin = next.fetch_add(run, std::memory_order_relaxed);
            if (begin >= count) return;
            const std::size_t end = std::min(count, begin + run);
            for (std::size_t item = begin; item < end; ++item) {
                if (item > firstFailed.load(std::memory_order_relaxed)) return;
                if (stop && stop->load(std::memory_order_relaxed)) return;
                try {
                    work(worker, item);
                } catch (...) {
                    failures[worker] = {item, std::current_exception()};
                    std::size_t seen = firstFailed.load(std::memory_order_relaxed);
                    while (item < seen && !firstFailed.compare_exchange_weak(seen, item)) {
                    }
                    return;
                }
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (std::size_t worker = 1; worker < workers; ++worker) {
            try {
                threads.emplace_back(share, worker);
            } catch (const std::system_error&) {
                break;  // the threads there are do the work
            }
        }
        share(0);
    }  // joins
    const auto first = std::min_element(
        failures.begin(), failures.end(),
        [](const Failure& a, const Failure& b) { return a.item < b.item; });
    if (first->error) std::rethrow_exception(first->error);
}

}  // namespace rach::site
