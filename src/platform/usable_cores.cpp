/*
 * Works out how many threads are worth starting, from the affinity mask, the CPU quota and the
 * amount of work.
 */
#include "platform/usable_cores.h"

#include <algorithm>
#include <thread>

namespace rach {

std::size_t UsableCores() {
    static const std::size_t cores = [] {
        std::size_t n = detail::AffinityCores();
        if (n == 0) n = std::thread::hardware_concurrency();
        if (const std::size_t quota = detail::QuotaCores(); quota != 0) n = std::min(n, quota);
        return std::max<std::size_t>(n, 1);
    }();
    return cores;
}

std::size_t ThreadsFor(std::size_t items, std::size_t itemsPerThread, std::size_t cap) {
    // With 1000 items at 300 per thread byWork is 3; with 200 it is 0, raised to 1 below.
    const std::size_t byWork = itemsPerThread == 0 ? items : items / itemsPerThread;
    return std::max<std::size_t>(1, std::min({UsableCores(), cap, byWork}));
}

}  // namespace rach
