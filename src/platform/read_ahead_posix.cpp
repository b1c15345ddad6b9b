#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "platform/read_ahead.h"

namespace rach {

namespace {

// Whether every page of the file's first size bytes is in the page cache; a file that cannot
// be mapped counts as cached (nothing to gain then).
bool Cached(int fd, std::size_t size) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return true;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((size + static_cast<std::size_t>(page) - 1) /
                                     static_cast<std::size_t>(page));
    bool cached = ::mincore(map, size, pages.data()) != 0;
    if (!cached) {
        cached = true;
        for (const unsigned char resident : pages)
            if ((resident & 1) == 0) {
                cached = false;
                break;
            }
    }
    ::munmap(map, size);
    return cached;
}

}  // namespace

bool ReadAheadWhenNotCached(std::FILE* file, std::uintmax_t size,
                            const std::vector<FileRange>& ranges) noexcept {
    const int fd = ::fileno(file);
    if (fd < 0 || size == 0 || size > SIZE_MAX || ranges.empty()) return false;
    try {
        if (Cached(fd, static_cast<std::size_t>(size))) return false;
    } catch (...) {
        return false;  // no memory for the look: read as ever
    }
    for (const FileRange& range : ranges)
        ::posix_fadvise(fd, static_cast<off_t>(range.offset), static_cast<off_t>(range.bytes),
                        POSIX_FADV_WILLNEED);
    return true;
}

}  // namespace rach
