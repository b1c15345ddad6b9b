/*
 * Gives sizes, offset reads and seeks on a C stream. Sizes and reads go to the descriptor beneath
 * it, and pread takes its offset as an argument, so parallel reads share no file position; only
 * SeekTo moves the stream.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/positional_read.h"

namespace rach {

bool FileSizeOf(std::FILE* file, std::uint64_t& size, int& error) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0) {
        error = errno;
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t ReadAt(std::FILE* file, std::uint64_t offset, char* buffer, std::size_t size,
                      int& error) {
    const int fd = ::fileno(file);
    std::size_t got = 0;
    // pread may return less than asked, so the loop goes on from got until size is reached or a
    // read of 0 bytes marks the end of the file. An interrupted call is simply repeated, as got
    // has not moved.
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool SeekTo(std::FILE* file, std::uint64_t offset, int& error) {
    if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
    error = errno;
    return false;
}

}  // namespace rach
