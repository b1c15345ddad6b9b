#pragma once
// Large blocks of memory straight from the system, aligned to kLargePage and backed by large
// pages where the system offers them: a million records then fault in a few dozen pages
// instead of tens of thousands. One implementation per system.

#include <cstddef>

namespace rach {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// bytes, a multiple of kLargePage; null when the system has no memory to give.
void* AllocateLargePages(std::size_t bytes) noexcept;
// Gives back a block AllocateLargePages returned, with the same size.
void FreeLargePages(void* block, std::size_t bytes) noexcept;

}  // namespace rach
