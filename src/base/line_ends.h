#pragma once
// Finds the line feeds of a block of text many bytes to a compare: what a reader of a large file
// does per byte, at the pace of reading it.

#include <cstddef>
#include <cstdint>

namespace rach {

// The most bytes FindLineEnds takes at once: its offsets fit 32 bits, and a block of this size
// keeps the offsets it writes in the processor's nearest cache.
inline constexpr std::size_t kLineEndBlock = std::size_t{4} << 10;

struct LineEnds {
    std::size_t count = 0;   // offsets written
    bool highBytes = false;  // a byte above 127 was seen
};

// Writes the offsets of the line feeds in [text, text + size) in order into ends, which has room
// for size of them (size at most kLineEndBlock).
LineEnds FindLineEnds(const char* text, std::size_t size, std::uint32_t* ends);

}  // namespace rach
