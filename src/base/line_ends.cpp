#include "base/line_ends.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define RACH_LINE_ENDS_X86 1
#endif

namespace rach {

namespace {

// Four masks of 64 bytes, bit i for byte i.
struct Masks {
    std::uint64_t lineFeeds = 0;
    std::uint64_t blanks = 0;  // 32 or less, line feeds included
    std::uint64_t wanted = 0;
    std::uint64_t high = 0;
};

Masks MasksPortably(const char* text, char wanted) {
    Masks masks;
    for (unsigned i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c == '\n') masks.lineFeeds |= bit;
        if (c <= 32) masks.blanks |= bit;
        if (c == static_cast<unsigned char>(wanted)) masks.wanted |= bit;
        if (c > 127) masks.high |= bit;
    }
    return masks;
}

// The heads of one block of 64 from its masks. A line begun by a line feed has its first byte
// above 32 where a carry, added at the byte after the feed, leaves the run of blanks that
// follows it; a carry out of the block is the line still open.
// What the blocks of one call carry from one to the next, kept in registers (a loop-carried
// store would make every block wait on the last): the carry of the addition below, a line feed
// in the last byte (its line begins in the next block), the line feeds and the high bytes.
struct Carried {
    std::uint32_t lineFeeds = 0;
    bool carry = false;
    std::uint64_t lastByteFeed = 0;
    bool high = false;
};

// a + b + carry into sum; the carry out. One add with carry where there is one: the carry is
// the only link from block to block that the processor must wait for.
inline bool AddWithCarry(std::uint64_t a, std::uint64_t b, bool carry, std::uint64_t& sum) {
#ifdef RACH_LINE_ENDS_X86
    unsigned long long out = 0;
    const bool carried = _addcarry_u64(carry, a, b, &out) != 0;
    sum = out;
    return carried;
#else
    const bool first = __builtin_add_overflow(a, b, &sum);
    const bool second = __builtin_add_overflow(sum, std::uint64_t{carry}, &sum);
    return first || second;
#endif
}

// The heads of one block of 64 from its masks. A line begun by a line feed has its first byte
// above 32 where a carry, added at the byte after the feed, leaves the run of blanks that
// follows it; a carry out of the block is the line still open.
inline void TakeMasks(const Masks& masks, std::uint32_t base, LineHead*& out, Carried& carried) {
    const std::uint64_t starts = (masks.lineFeeds << 1) | carried.lastByteFeed;
    carried.lastByteFeed = masks.lineFeeds >> 63;
    std::uint64_t sum = 0;
    carried.carry = AddWithCarry(masks.blanks, starts & masks.blanks, carried.carry, sum);
    const std::uint64_t firsts = (starts | sum) & ~masks.blanks;
    carried.high = carried.high | (masks.high != 0);
    for (std::uint64_t heads = firsts & masks.wanted; heads != 0; heads &= heads - 1) {
        const int bit = std::countr_zero(heads);
        const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
        *out++ = {
            base + static_cast<std::uint32_t>(bit),
            carried.lineFeeds + static_cast<std::uint32_t>(std::popcount(masks.lineFeeds & below))};
    }
    carried.lineFeeds += static_cast<std::uint32_t>(std::popcount(masks.lineFeeds));
}

// The last bytes of a block, fewer than 64: padded with blanks, which leave an open line open.
void TakeTail(const char* text, std::size_t size, char wanted, std::uint32_t base, LineHead*& out,
              Carried& carried) {
    char padded[64];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, text, size);
    TakeMasks(MasksPortably(padded, wanted), base, out, carried);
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
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i want = _mm256_set1_epi8(wanted);
    LineHead* out = heads;
    Carried carried{0, scan.open, 0, false};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
        Masks masks;
        masks.lineFeeds = Mask64(_mm256_cmpeq_epi8(a, lineFeed), _mm256_cmpeq_epi8(b, lineFeed));
        masks.blanks = Mask64(_mm256_cmpeq_epi8(_mm256_max_epu8(a, space), space),
                              _mm256_cmpeq_epi8(_mm256_max_epu8(b, space), space));
        masks.wanted = Mask64(_mm256_cmpeq_epi8(a, want), _mm256_cmpeq_epi8(b, want));
        masks.high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(a, b)));
        TakeMasks(masks, static_cast<std::uint32_t>(i), out, carried);
    }
    if (i < size) TakeTail(text + i, size - i, wanted, static_cast<std::uint32_t>(i), out, carried);
    scan.lineFeeds += carried.lineFeeds;
    scan.open = carried.carry || carried.lastByteFeed != 0;
    scan.highBytes = scan.highBytes || carried.high;
    return static_cast<std::size_t>(out - heads);
}

std::size_t FindLineHeadsSse2(const char* text, std::size_t size, char wanted, LineHead* heads,
                              LineHeads& scan) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i want = _mm_set1_epi8(wanted);
    LineHead* out = heads;
    Carried carried{0, scan.open, 0, false};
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
            masks.blanks |= put(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space));
            masks.wanted |= put(_mm_cmpeq_epi8(v, want));
            masks.high |= put(v);
        }
        TakeMasks(masks, static_cast<std::uint32_t>(i), out, carried);
    }
    if (i < size) TakeTail(text + i, size - i, wanted, static_cast<std::uint32_t>(i), out, carried);
    scan.lineFeeds += carried.lineFeeds;
    scan.open = carried.carry || carried.lastByteFeed != 0;
    scan.highBytes = scan.highBytes || carried.high;
    return static_cast<std::size_t>(out - heads);
}

#else

// Elsewhere: the masks a byte at a time.
std::size_t FindLineHeadsPortably(const char* text, std::size_t size, char wanted, LineHead* heads,
                                  LineHeads& scan) {
    LineHead* out = heads;
    Carried carried{0, scan.open, 0, false};
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64)
        TakeMasks(MasksPortably(text + i, wanted), static_cast<std::uint32_t>(i), out, carried);
    if (i < size) TakeTail(text + i, size - i, wanted, static_cast<std::uint32_t>(i), out, carried);
    scan.lineFeeds += carried.lineFeeds;
    scan.open = carried.carry || carried.lastByteFeed != 0;
    scan.highBytes = scan.highBytes || carried.high;
    return static_cast<std::size_t>(out - heads);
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
