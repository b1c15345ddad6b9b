#pragma once
// Pieces of a file that is not in memory asked of the system all at once, before a reading that
// would wait for each in turn. One implementation per system.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace rach {

struct FileRange {
    std::uintmax_t offset = 0;
    std::size_t bytes = 0;
};

// When some page of the open file's first size bytes is not in the system's cache, asks the
// system to read ranges into it, without waiting for the disk: their reads then go to the disk
// together instead of one after another. The look at the cache costs microseconds. Whether it
// asked.
bool ReadAheadWhenNotCached(std::FILE* file, std::uintmax_t size,
                            const std::vector<FileRange>& ranges) noexcept;

}  // namespace rach
