#include "model/pieces_in_order.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rach {

void WritePiecesInOrder(PieceSteps& steps, std::size_t threads) {
    std::mutex lock;
    std::condition_variable turnPassed;
    std::size_t taken = 0;    // pieces handed out so far
    std::size_t written = 0;  // pieces written so far: the next to write is number `written`
    std::exception_ptr failure;

    // Every piece below `taken` is held by a worker that will write it, so the one whose turn
    // it is always comes.
    const auto work = [&](std::size_t worker) {
        try {
            for (;;) {
                std::size_t mine = 0;
                {
                    const std::lock_guard guard(lock);
                    if (failure || !steps.Take(worker)) return;
                    mine = taken++;
                }
                const std::string_view bytes = steps.Make(worker);
                {
                    std::unique_lock guard(lock);
                    turnPassed.wait(guard, [&] { return written == mine || failure; });
                    if (failure) return;
                }
                steps.Write(bytes);
                {
                    const std::lock_guard guard(lock);
                    ++written;
                }
                turnPassed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
            }
            turnPassed.notify_all();
        }
    };

    std::vector<std::thread> helpers;
    for (std::size_t worker = 1; worker < threads; ++worker) {
        try {
            helpers.emplace_back(work, worker);
        } catch (const std::system_error&) {
            break;  // the threads there are do the work
        }
    }
    work(0);
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rach
