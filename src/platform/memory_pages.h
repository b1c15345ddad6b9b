#pragma once
// Large stretches of address space straight from the system, made usable a piece at a time, in
// the system's ordinary pages. Large pages are not asked for: where memory comes fresh from a
// virtual machine's host, making a large page ready on its first touch took longer than the
// small pages of the same bytes (3 to 200 ms against 25 to 30 ms for 50 MB), and a large load's
// readers touch their small pages on several threads at once. One implementation per system.

#include <cstddef>

namespace rach {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Address space of bytes (a multiple of kLargePage), none of it usable until committed; null
// when the system has none to give. Where the system allows, aligned to kLargePage, so that each
// kLargePage of it has a page table of its own.
void* ReserveLargePages(std::size_t bytes) noexcept;
// Makes bytes at block, within a reservation, usable memory, its pages made at their first
// touch; false when the system has no memory to give.
bool CommitLargePages(void* block, std::size_t bytes) noexcept;
// Gives back a whole reservation, with the size ReserveLargePages was asked for.
void ReleaseLargePages(void* reservation, std::size_t bytes) noexcept;

}  // namespace rach
