#pragma once
// How many threads work may run on: the cores this process is allowed to use (its affinity mask
// and, on Linux, its control group's CPU quota), never the machine's count, which overstates a
// process started under taskset or in a container.

#include <cstddef>

namespace rach {

// At least 1.
std::size_t UsableCores();

// Threads for `items` pieces of work, each worth a thread only from `itemsPerThread` on: never
// more than the usable cores, never more than `cap`, at least 1.
std::size_t ThreadsFor(std::size_t items, std::size_t itemsPerThread, std::size_t cap);

namespace detail {
// The system's half: the affinity mask's count (0 when it cannot be read) and the CPU quota in
// cores, rounded up (0 when there is none).
std::size_t AffinityCores();
std::size_t QuotaCores();
}  // namespace detail

}  // namespace rach
