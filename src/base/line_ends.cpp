#include "base/line_ends.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#define RACH_LINE_ENDS_X86 1
#endif

namespace rach {

namespace {

// Writes the offsets of the set bits of mask, each plus base.
inline std::uint32_t* PutBits(std::uint64_t mask, std::uint32_t base, std::uint32_t* out) {
    for (; mask != 0; mask &= mask - 1)
        *out++ = base + static_cast<std::uint32_t>(std::countr_zero(mask));
    return out;
}

// The bytes the vector loops leave: one at a time.
LineEnds FinishBytes(const char* text, std::size_t from, std::size_t size, std::uint32_t* out,
                     LineEnds found) {
    for (std::size_t i = from; i < size; ++i) {
        if (text[i] == '\n') out[found.count++] = static_cast<std::uint32_t>(i);
        found.highBytes = found.highBytes || static_cast<unsigned char>(text[i]) > 127;
    }
    return found;
}

#ifdef RACH_LINE_ENDS_X86

// 64 bytes a step: two 32-byte compares for the line feeds, the sign bits for the high bytes.
// Few live registers, so nothing vector-sized is spilled to the stack (the Windows compiler does
// not align the stack for it).
__attribute__((target("avx2"))) LineEnds FindLineEndsAvx2(const char* text, std::size_t size,
                                                          std::uint32_t* ends) {
    const __m256i newline = _mm256_set1_epi8('\n');
    std::uint32_t* out = ends;
    unsigned high = 0;
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
        const auto low =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, newline)));
        const auto upper =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, newline)));
        high |= static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(a, b)));
        out = PutBits(low | (std::uint64_t{upper} << 32), static_cast<std::uint32_t>(i), out);
    }
    return FinishBytes(text, i, size, ends, {static_cast<std::size_t>(out - ends), high != 0});
}

LineEnds FindLineEndsSse2(const char* text, std::size_t size, std::uint32_t* ends) {
    const __m128i newline = _mm_set1_epi8('\n');
    std::uint32_t* out = ends;
    unsigned high = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 16));
        const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, newline)));
        const auto upper =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, newline)));
        high |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(a, b)));
        out = PutBits(low | (upper << 16), static_cast<std::uint32_t>(i), out);
    }
    return FinishBytes(text, i, size, ends, {static_cast<std::size_t>(out - ends), high != 0});
}

#else

// Elsewhere: memchr for the line feeds, a word at a time for the high bytes.
LineEnds FindLineEndsPortably(const char* text, std::size_t size, std::uint32_t* ends) {
    LineEnds found;
    for (const char* at = text;
         (at = static_cast<const char*>(std::memchr(at, '\n', size - (at - text)))) != nullptr;
         ++at)
        ends[found.count++] = static_cast<std::uint32_t>(at - text);
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, text + i, 8);
        high |= word;
    }
    found.highBytes = (high & 0x8080808080808080u) != 0;
    for (; i < size; ++i)
        found.highBytes = found.highBytes || static_cast<unsigned char>(text[i]) > 127;
    return found;
}

#endif

}  // namespace

LineEnds FindLineEnds(const char* text, std::size_t size, std::uint32_t* ends) {
#ifdef RACH_LINE_ENDS_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? FindLineEndsAvx2(text, size, ends) : FindLineEndsSse2(text, size, ends);
#else
    return FindLineEndsPortably(text, size, ends);
#endif
}

}  // namespace rach
