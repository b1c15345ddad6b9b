#pragma once
// The line feeds of a text and the first byte of each of its lines, found 64 bytes at a time
// with vector compares: what a reader of a large file looks for per line, at about the pace of
// reading it.

#include <cstddef>
#include <cstdint>

namespace rach {

// The most bytes FindLineHeads takes at once: its offsets fit 32 bits, and what it writes for a
// block of this size stays in the processor's nearest cache.
inline constexpr std::size_t kLineHeadBlock = std::size_t{4} << 10;

// The first byte above 32 of a line begun by a line feed, when it is the byte asked for.
struct LineHead {
    std::uint32_t offset = 0;
    std::uint32_t lineFeedsBefore = 0;  // in the text given, before offset
};

// What the pieces of one text scanned so far hold.
struct LineHeads {
    std::size_t lineFeeds = 0;
    bool highBytes = false;  // a byte above 127 was seen
    // Carried from one piece of a text to the next: a line begun by a line feed has had only
    // bytes of 32 or less so far, so its first other byte is in a later piece. Start with false.
    bool open = false;
};

// Scans [text, text + size) (size at most kLineHeadBlock), going on from scan.open of the piece
// before, and writes into heads (room for size of them) the lines' first bytes above 32 that
// are wanted: how many, returned. Adds the piece to scan.
std::size_t FindLineHeads(const char* text, std::size_t size, char wanted, LineHead* heads,
                          LineHeads& scan);

// The offset of the last line feed in [text, text + size); size when there is none.
std::size_t LastLineFeed(const char* text, std::size_t size);
// The offsets of the last few line feeds in [text, text + size), the last first, into feeds (up
// to most of them): how many there are.
std::size_t LastLineFeeds(const char* text, std::size_t size, std::size_t* feeds, std::size_t most);

}  // namespace rach
