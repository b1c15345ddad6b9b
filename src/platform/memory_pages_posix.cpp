#include <sys/mman.h>

#include <cstdint>

#include "platform/memory_pages.h"

namespace rach {

void* ReserveLargePages(std::size_t bytes) noexcept {
    // Readable and writable at once: pages are made at their first touch whatever the
    // protection, and changing it piece by piece would split the mapping on every commit.
    // Mapped with a large page to spare, then trimmed to an aligned block.
    const std::size_t mapped = bytes + kLargePage;
    void* const start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (first + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    const std::size_t head = aligned - first;
    if (head > 0) ::munmap(start, head);
    if (const std::size_t tail = kLargePage - head; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

bool CommitLargePages(void*, std::size_t) noexcept { return true; }

void ReleaseLargePages(void* reservation, std::size_t bytes) noexcept {
    ::munmap(reservation, bytes);
}

}  // namespace rach
