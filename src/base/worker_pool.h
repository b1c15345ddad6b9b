#pragma once
// Many pieces of work (the pages of a site, the parts of a file, the sites of a club) shared by
// a few threads, in runs of pieces that follow one another, with a failure told as doing them in
// order would tell it. The caller says how many threads: this layer asks the system nothing.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rach {

// The most threads each kind of work is worth, whatever the cores: beyond them the work waits
// on the disk, on the one thread that writes or on the folder that takes the new files (more
// than four threads making files in one folder spin on its lock), and more threads only cost
// memory.
inline constexpr std::size_t kMostReadingThreads = 8;  // the parts of stat.dat
inline constexpr std::size_t kMostSavingThreads = 4;   // the pieces of a save
inline constexpr std::size_t kMostSiteThreads = 4;     // the pages of one site

// Runs startThreads, which starts threads; a caller whose threads must be started in a way of
// the system's (without the signals that end the program) passes its own. Empty: run it.
using ThreadStarting = std::function<void(const std::function<void()>& startThreads)>;
// Runs start through starting, or by itself when starting is empty.
void StartThrough(const ThreadStarting& starting, const std::function<void()>& start);
// Adds threads running work(worker) for the workers first .. end - 1, as many of them as the
// system gives: the first thread it refuses ends the adding, and the threads there are do the
// work.
void AddThreads(std::vector<std::jthread>& threads, std::size_t first, std::size_t end,
                const std::function<void(std::size_t worker)>& work);

// Threads started once that do the rounds of work given them, one round after another.
class WorkerPool {
public:
    using Work = std::function<void(std::size_t worker, std::size_t item)>;

    // Up to `workers` workers, the calling thread (worker 0) among them: the others are started
    // now by a thread of their own, which costs the caller nothing, and wait for work (fewer
    // when no more can be started).
    explicit WorkerPool(std::size_t workers, const ThreadStarting& starting = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size();

    // Does work(worker, item) for every item 0 .. count - 1, each once, on the workers; a
    // worker takes `run` items that follow one another at a time. When work throws, no item
    // after the lowest failing one is started, every item before it is still done, and that
    // item's exception is thrown here once every item taken is done: the one a loop over the
    // items in order would have thrown, whatever the threads' timing. When stop becomes true,
    // no further item is started. A thread that wakes only when every item is taken is not
    // waited for: the round ends with its last item.
    void Run(std::size_t count, std::size_t run, const Work& work,
             const std::atomic<bool>* stop = nullptr);
    // The same in two steps: the other workers begin (even on a single run), the calling thread
    // is free for work of its own until Finish, where it helps with what is left. work must
    // live until then.
    void Start(std::size_t count, std::size_t run, const Work& work,
               const std::atomic<bool>* stop = nullptr);
    void Finish();
    // No round follows: the other threads end now, not only when this is destroyed.
    void End();

private:
    struct Failure {
        std::size_t item = 0;
        std::exception_ptr error;
    };
    // What a round is: read by each thread under the lock when it wakes, so that a thread that
    // wakes late reads no field the next round is changing.
    struct Round {
        std::uint64_t number = 0;
        std::size_t count = 0;
        std::size_t run = 1;
        const Work* work = nullptr;
        const std::atomic<bool>* stop = nullptr;
    };
    void Begin(std::size_t count, std::size_t run, const Work& work, const std::atomic<bool>* stop,
               bool wakeOthers);
    // Takes the next run of items of the round; false when it has none left or is over.
    bool Take(const Round& round, std::size_t& begin, std::size_t& end);
    void Share(std::size_t worker, const Round& round);
    void Wait(std::size_t worker);
    void StartThreads(std::size_t workers);
    // Once the threads are started (the starter's work is done).
    void Started();

    std::jthread starter_;
    std::vector<std::jthread> threads_;
    std::mutex lock_;
    std::condition_variable started_;   // a round began, or the workers are to end
    std::condition_variable finished_;  // the round's last item is done
    bool ending_ = false;
    bool together_ = false;  // the round was handed to the other threads too
    Round round_;            // under lock_

    // The round's number in the high bits and its next item in the low ones: a thread still in
    // an earlier round takes nothing of this one.
    std::atomic<std::uint64_t> next_{0};
    // The items of the round taken and then done or passed over: the round is over when it is
    // its count, whatever threads have not woken yet.
    std::atomic<std::size_t> accounted_{0};
    std::atomic<std::size_t> firstFailed_{0};
    std::vector<Failure> failures_;  // each worker's first failure of the round
};

}  // namespace rach
