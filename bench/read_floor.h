#pragma once
// The floor of reading a file, on its own for the static minimal counter (line_count_floor) as
// well as the benchmarks: pread on the cores the process may use, line ends counted 32 bytes at
// a time; and the plain reference loop beside it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <immintrin.h>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/usable_cores.h"

namespace rach::bench {

// Bytes and line ends of a file read to its end; lines < 0 when it could not be read.
struct ReadCount {
    std::size_t bytes = 0;
    long lines = -1;
};

// Line ends in [at, at + n), 32 bytes to a compare where the processor has AVX2.
__attribute__((target("avx2"))) inline long CountLineEndsAvx2(const char* at, std::size_t n) {
    long lines = 0;
    const __m256i newline = _mm256_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
        lines += __builtin_popcount(
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, newline))));
    }
    for (; i < n; ++i) lines += at[i] == '\n';
    return lines;
}

inline long CountLineEnds(const char* at, std::size_t n) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return CountLineEndsAvx2(at, n);
    long lines = 0;
    const __m128i newline = _mm_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        lines += __builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline))));
    }
    for (; i < n; ++i) lines += at[i] == '\n';
    return lines;
}

// The reference loop: 256 KiB read calls into one buffer, memchr for each line end.
inline ReadCount ReadAndCountLinesPlainly(const std::string& path) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    static thread_local std::vector<char> buffer(kPiece);
    ReadCount count;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return count;
    count.lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), kPiece);
        if (n < 0) {
            count.lines = -1;
            break;
        }
        if (n == 0) break;
        count.bytes += static_cast<std::size_t>(n);
        const char* at = buffer.data();
        const char* end = at + n;
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
            ++count.lines;
            ++at;
        }
    }
    ::close(fd);
    return count;
}

// Reads [from, to) of fd with pread in 256 KiB pieces, counting line ends; -1 on a failure.
inline long PreadAndCount(int fd, std::size_t from, std::size_t to, std::vector<char>& buffer) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    buffer.resize(kPiece);
    long lines = 0;
    for (std::size_t at = from; at < to;) {
        const ssize_t n =
            ::pread(fd, buffer.data(), std::min(kPiece, to - at), static_cast<off_t>(at));
        if (n <= 0) return -1;
        lines += CountLineEnds(buffer.data(), static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
    }
    return lines;
}

// Threads worth starting for a file of this size: one per 4 MiB, at most one per usable core.
inline std::size_t ReadThreadsFor(std::size_t bytes, std::size_t threads = 0) {
    if (threads == 0) threads = rach::UsableCores();
    return std::max<std::size_t>(1, std::min(threads, bytes / (std::size_t{4} << 20)));
}

// The reading floor: the file cut into one range per thread (threads 0: as many as
// ReadThreadsFor gives), each read with pread and counted on its own thread, the calling one
// included.
inline ReadCount ReadAndCountLines(const std::string& path, std::size_t threads = 0) {
    static thread_local std::vector<char> buffer;
    ReadCount count;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return count;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return count;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t parts = ReadThreadsFor(size, threads);
    std::atomic<long> lines{0};
    std::atomic<bool> failed{false};
    const auto part = [&](std::size_t i, std::vector<char>& room) {
        const long n = PreadAndCount(fd, size * i / parts, size * (i + 1) / parts, room);
        if (n < 0) failed = true;
        lines += n;
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < parts; ++i)
        helpers.emplace_back([&part, i] {
            std::vector<char> room;
            part(i, room);
        });
    part(0, buffer);
    for (std::thread& helper : helpers) helper.join();
    ::close(fd);
    count.bytes = size;
    count.lines = failed ? -1 : lines.load();
    return count;
}

}  // namespace rach::bench
