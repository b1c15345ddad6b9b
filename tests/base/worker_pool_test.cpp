// Work shared by a pool's threads: every item done once, the failure a loop in order would
// tell, and the caller's say over how the threads are started.

#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rach {
namespace {

TEST(WorkerPool, DoesEveryItemOnceAndTellsTheLowestFailure) {
    WorkerPool workers(6);
    const std::size_t size = workers.size();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        constexpr std::size_t kCount = 5000;
        std::vector<std::atomic<int>> done(kCount);
        const WorkerPool::Work count = [&](std::size_t worker, std::size_t item) {
            ASSERT_LT(worker, size);
            done[item].fetch_add(1);
        };
        workers.Run(kCount, 7, count);
        for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(done[i].load(), 1) << i;

        for (auto& item : done) item.store(0);
        const WorkerPool::Work failing = [&](std::size_t, std::size_t item) {
            done[item].fetch_add(1);
            if (item == 4100 || item == 1234) throw std::runtime_error(std::to_string(item));
        };
        try {
            workers.Run(kCount, 7, failing);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "1234");
        }
        for (std::size_t i = 0; i <= 1234; ++i) ASSERT_EQ(done[i].load(), 1) << i;
    }
}

// The calling thread may wait, inside its own work, for an item it handed out: Start gives
// even a single run to another thread, which must take it while the caller is busy.
TEST(WorkerPool, StartHandsEvenOneRunToAnotherThreadWhileTheCallerWorks) {
    WorkerPool workers(3);
    if (workers.size() == 1) GTEST_SKIP() << "no thread could be started";
    for (const std::size_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        std::atomic<std::size_t> done{0};
        std::vector<std::thread::id> doneOn(count);
        const WorkerPool::Work work = [&](std::size_t, std::size_t item) {
            doneOn[item] = std::this_thread::get_id();
            done.fetch_add(1);
        };
        workers.Start(count, 1, work);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (done.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(done.load(), count);
        workers.Finish();
        for (const std::thread::id id : doneOn) EXPECT_NE(id, std::this_thread::get_id());
    }
}

// Rounds end with their last item, not when every thread has woken: a thread that wakes late
// must take nothing of a later round with an earlier round's work, which is gone by then.
TEST(WorkerPool, AThreadThatWakesLateTakesNothingOfALaterRound) {
    WorkerPool workers(4);
    for (std::size_t round = 0; round < 3000; ++round) {
        const std::size_t count = 1 + round % 5;
        std::vector<std::atomic<std::size_t>> done(count);
        const auto work = std::make_unique<WorkerPool::Work>(
            [&done, round](std::size_t, std::size_t item) { done[item].fetch_add(round + 1); });
        workers.Start(count, 1, *work);
        workers.Finish();
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(done[i].load(), round + 1) << round;
    }
}

TEST(WorkerPool, NoItemIsStartedOnceStopIsTrue) {
    WorkerPool workers(4);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> last{0};
    const WorkerPool::Work work = [&](std::size_t, std::size_t item) {
        if (item == 100) stop.store(true);
        done.fetch_add(1);
        for (std::size_t seen = last.load();
             item > seen && !last.compare_exchange_weak(seen, item);) {}
    };
    workers.Run(100000, 1, work, &stop);
    // Items are taken in order; one taken but not begun when the stop came is left, so only the
    // stopping item is sure to be done, and past it one item a worker at the most.
    EXPECT_GE(done.load(), 1u);
    EXPECT_LE(done.load(), 101 + workers.size());
    EXPECT_GE(last.load(), 100u);
    EXPECT_LE(last.load(), 100 + workers.size());
}

TEST(WorkerPool, ItsThreadsAreStartedThroughTheCallersStarting) {
    std::size_t startings = 0;
    const ThreadStarting counting = [&](const std::function<void()>& start) {
        ++startings;
        start();
    };
    {
        WorkerPool alone(1, counting);
        EXPECT_EQ(alone.size(), 1u);
    }
    EXPECT_EQ(startings, 0u);  // no thread to start
    WorkerPool workers(4, counting);
    EXPECT_EQ(startings, 1u);
    std::vector<std::atomic<int>> done(64);
    workers.Run(done.size(), 1, [&](std::size_t, std::size_t item) { done[item].fetch_add(1); });
    for (const auto& item : done) EXPECT_EQ(item.load(), 1);
}

}  // namespace
}  // namespace rach
