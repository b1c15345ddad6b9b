#include "platform/usable_cores.h"

#include <windows.h>
#include <bit>

namespace rach::detail {

std::size_t AffinityCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
    return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(process)));
}

// A job object's CPU rate limit is rare on a desktop; the affinity is what start /affinity sets.
std::size_t QuotaCores() { return 0; }

}  // namespace rach::detail
