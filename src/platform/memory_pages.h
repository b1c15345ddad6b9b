#pragma once
// Large blocks of memory straight from the system, aligned to kLargePage, in the system's
// ordinary pages. Large pages are not asked for: where memory comes fresh from a virtual
// machine's host, making a large page ready on its first touch took longer than the small pages
// of the same bytes (3 to 200 ms against 25 to 30 ms for 50 MB), and a large load's parts touch
// their small pages on several threads at once. One implementation per system.

#include <cstddef>

namespace rach {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// bytes, a multiple of kLargePage; null when the system has no memory to give.
void* AllocateLargePages(std::size_t bytes) noexcept;
// Gives back a block AllocateLargePages returned, with the same size.
void FreeLargePages(void* block, std::size_t bytes) noexcept;

}  // namespace rach
