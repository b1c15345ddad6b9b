/*
 * Maps reserving and committing to separate VirtualAlloc steps, so untouched address space costs
 * no memory.
 */
#include <windows.h>

#include "platform/memory_pages.h"

namespace rach {

void* ReserveLargePages(std::size_t bytes) noexcept {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
}

bool CommitLargePages(void* block, std::size_t bytes) noexcept {
    return VirtualAlloc(block, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void ReleaseLargePages(void* reservation, std::size_t) noexcept {
    // MEM_RELEASE requires size 0 and the reservation's own base address.
    VirtualFree(reservation, 0, MEM_RELEASE);
}

}  // namespace rach
