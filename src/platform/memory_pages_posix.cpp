#include <sys/mman.h>

#include <cstdint>

#include "platform/memory_pages.h"

namespace rach {

void* AllocateLargePages(std::size_t bytes) noexcept {
    // Mapped with a large page to spare, then trimmed to an aligned block.
    const std::size_t mapped = bytes + kLargePage;
    void* const start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (first + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    const std::size_t head = aligned - first;
    if (head > 0) ::munmap(start, head);
    if (const std::size_t tail = kLargePage - head; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

void FreeLargePages(void* block, std::size_t bytes) noexcept { ::munmap(block, bytes); }

}  // namespace rach
