#include <windows.h>

#include "platform/memory_pages.h"

namespace rach {

// Windows' large pages need a privilege users do not have; committed pages in 64 KiB units
// are what it gives.
void* AllocateLargePages(std::size_t bytes) noexcept {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargePages(void* block, std::size_t) noexcept { VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace rach
