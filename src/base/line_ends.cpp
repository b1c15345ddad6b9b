#include "base/line_ends.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define RACH_LINE_ENDS_X86 1
#endif

namespace rach {

namespace {

// Three masks of 64 bytes, bit i for byte i.
struct Masks {
    std::uint64_t lineFeeds = 0;
    std::uint64_t wanted = 0;
    std::uint64_t high = 0;
};

Masks MasksPortably(const char* text, char wanted) {
    Masks masks;
    for (unsigned i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c == '\n') masks.lineFeeds |= bit;
        if (c == static_cast<unsigned char>(wanted)) masks.wanted |= bit;
        if (c > 127) masks.high |= bit;
    }
    return masks;
}

// What the blocks of one call carry from one to the next, kept in registers (a loop-carried
// store would make every block wait on the last).
struct Carried {
    std::uint32_t lineFeeds = 0;
    std::uint64_t lastWanted = 0;  // the block's last byte was a wanted one
    bool high = false;
};

// Whether the wanted byte at text[at] is the first byte above 32 of a line begun by a line
// feed: only blanks back to one (open: the text's first bytes continue such a line).
inline bool IsLineHead(const char* text, std::size_t at, bool open) {
    while (at > 0) {
        const char c = text[--at];
        if (c == '\n') return true;
        if (static_cast<unsigned char>(c) > 32) return false;
    }
    return open;
}

// The heads of one block of 64 from its masks: a head's byte before it is a blank or a line
// feed, so only the first byte of each run of wanted bytes is looked at, back over the blanks.
inline void TakeMasks(const Masks& masks, const char* text, std::uint32_t base, bool open,
                      LineHead*& out, Carried& carried) {
    const std::uint64_t runStarts = masks.wanted & ~((masks.wanted << 1) | carried.lastWanted);
    carried.lastWanted = masks.wanted >> 63;
    carried.high = carried.high | (masks.high != 0);
    for (std::uint64_t starts = runStarts; starts != 0; starts &= starts - 1) {
        const int bit = std::countr_zero(starts);
        if (!IsLineHead(text, base + static_cast<std::uint32_t>(bit), open)) continue;
        const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
        *out++ = {
            base + static_cast<std::uint32_t>(bit),
            carried.lineFeeds + static_cast<std::uint32_t>(std::popcount(masks.lineFeeds & below))};
    }
    carried.lineFeeds += static_cast<std::uint32_t>(std::popcount(masks.lineFeeds));
}

// The last bytes of a block, fewer than 64: padded with blanks.
void TakeTail(const char* text, std::size_t size, char wanted, std::uint32_t base, bool open,
              LineHead*& out, Carried& carried) {
    char padded[64];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, text + base, size);
    TakeMasks(MasksPortably(padded, wanted), text, base, open, out, carried);
}

// What a call leaves for the next: a line begun by a line feed and still only blanks at the
// text's end.
std::size_t Finish(const char* text, std::size_t size, const LineHead* heads, LineHead* out,
                   const Carried& carried, LineHeads& scan) {
    bool open = scan.open;
    for (std::size_t at = size; at > 0; --at) {
        const char c = text[at - 1];
        if (c == '\n' || static_cast<unsigned char>(c) > 32) {
            open = c == '\n';
            break;
        }
    }
    scan.open = open;
    scan.lastWanted = carried.lastWanted != 0;
    scan.lineFeeds += carried.lineFeeds;
    scan.highBytes = scan.highBytes || carried.high;
    return static_cast<std::size_t>(out - heads);
}

#ifdef RACH_LINE_ENDS_X86

__attribute__((target("avx2"))) inline std::uint64_t Mask64(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
}

// Few live registers, so nothing vector-sized is spilled to the stack (the Windows compiler does
// not align the stack for it).
__attribute__((target("avx2"))) std::size_t FindLineHeadsAvx2(const char* text, std::size_t size,
                                                              char wanted, LineHead* heads,
                                                              LineHeads& scan) {
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i want = _mm256_set1_epi8(wanted);
    LineHead* out = heads;
    Carried carried{0, scan.lastWanted ? 1u : 0u, false};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
        Masks masks;
        masks.lineFeeds = Mask64(_mm256_cmpeq_epi8(a, lineFeed), _mm256_cmpeq_epi8(b, lineFeed));
        masks.wanted = Mask64(_mm256_cmpeq_epi8(a, want), _mm256_cmpeq_epi8(b, want));
        masks.high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(a, b)));
        TakeMasks(masks, text, static_cast<std::uint32_t>(i), scan.open, out, carried);
    }
    if (i < size)
        TakeTail(text, size - i, wanted, static_cast<std::uint32_t>(i), scan.open, out, carried);
    return Finish(text, size, heads, out, carried, scan);
}

std::size_t FindLineHeadsSse2(const char* text, std::size_t size, char wanted, LineHead* heads,
                              LineHeads& scan) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i want = _mm_set1_epi8(wanted);
    LineHead* out = heads;
    Carried carried{0, scan.lastWanted ? 1u : 0u, false};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        Masks masks;
        for (unsigned quarter = 0; quarter < 4; ++quarter) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 16 * quarter));
            const auto put = [quarter](__m128i compared) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(compared))}
                       << (16 * quarter);
            };
            masks.lineFeeds |= put(_mm_cmpeq_epi8(v, lineFeed));
            masks.wanted |= put(_mm_cmpeq_epi8(v, want));
            masks.high |= put(v);
        }
        TakeMasks(masks, text, static_cast<std::uint32_t>(i), scan.open, out, carried);
    }
    if (i < size)
        TakeTail(text, size - i, wanted, static_cast<std::uint32_t>(i), scan.open, out, carried);
    return Finish(text, size, heads, out, carried, scan);
}

#else

// Elsewhere: the masks a byte at a time.
std::size_t FindLineHeadsPortably(const char* text, std::size_t size, char wanted, LineHead* heads,
                                  LineHeads& scan) {
    LineHead* out = heads;
    Carried carried{0, scan.lastWanted ? 1u : 0u, false};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64)
        TakeMasks(MasksPortably(text + i, wanted), text, static_cast<std::uint32_t>(i), scan.open,
                  out, carried);
    if (i < size)
        TakeTail(text, size - i, wanted, static_cast<std::uint32_t>(i), scan.open, out, carried);
    return Finish(text, size, heads, out, carried, scan);
}

#endif

}  // namespace

std::size_t FindLineHeads(const char* text, std::size_t size, char wanted, LineHead* heads,
                          LineHeads& scan) {
#ifdef RACH_LINE_ENDS_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return FindLineHeadsAvx2(text, size, wanted, heads, scan);
    return FindLineHeadsSse2(text, size, wanted, heads, scan);
#else
    return FindLineHeadsPortably(text, size, wanted, heads, scan);
#endif
}

std::size_t LastLineFeeds(const char* text, std::size_t size, std::size_t* feeds,
                          std::size_t most) {
    std::size_t found = 0;
    std::size_t end = size;
#ifdef RACH_LINE_ENDS_X86
    // 16 bytes a step from the end: the lines searched back over are short, but not a few.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end >= 16 && found < most; end -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + end - 16));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed)));
        for (; bits != 0 && found < most; bits &= ~(1u << (31 - std::countl_zero(bits))))
            feeds[found++] = end - 16 + static_cast<std::size_t>(31 - std::countl_zero(bits));
    }
#endif
    for (; end > 0 && found < most; --end)
        if (text[end - 1] == '\n') feeds[found++] = end - 1;
    return found;
}

std::size_t LastLineFeed(const char* text, std::size_t size) {
    std::size_t feed = size;
    LastLineFeeds(text, size, &feed, 1);
    return feed;
}

}  // namespace rach
