/*
 * Reads the limits the Linux kernel sets on this process; a limit that cannot be read counts as 0,
 * which UsableCores takes as unknown or absent.
 */
#include "platform/usable_cores.h"

#include <fstream>
#include <string>

#if defined(__linux__)
#include <sched.h>
#endif

namespace rach::detail {

std::size_t AffinityCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return 0;
}

// cgroup v2: "max 100000" (no quota) or "<quota> <period>" in microseconds.
std::size_t QuotaCores() {
    std::ifstream file("/sys/fs/cgroup/cpu.max");
    std::string quota;
    long long period = 0;
    if (!(file >> quota >> period) || quota == "max" || period <= 0) return 0;
    // stoll throws on text that is no number or is too large; that too means no quota.
    try {
        const long long q = std::stoll(quota);
        if (q <= 0) return 0;
        // Rounds up: "150000 100000" is one and a half cores and gives 2.
        return static_cast<std::size_t>((q + period - 1) / period);
    } catch (...) {
        return 0;
    }
}

}  // namespace rach::detail
