#pragma once
// Reads of an open file at offsets of the caller's, from several threads at once, none moving
// another's place: how a large file is read in parts on many cores.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rach {

// The size in bytes of the file file is open on; false, with error an errno value, when it
// cannot be learnt.
bool FileSizeOf(std::FILE* file, std::uint64_t& size, int& error);

// Reads up to size bytes of file from offset on into buffer, past the stream's own buffer and
// position: the bytes read (fewer than size only at the end of the file, 0 there), or -1 with
// error an errno value. The stream's position is left undefined: seek it before reading through
// it again.
std::ptrdiff_t ReadAt(std::FILE* file, std::uint64_t offset, char* buffer, std::size_t size,
                      int& error);

// Moves the stream to offset (beyond 2 GiB too, where the C library's long is 32 bits); false,
// with error an errno value, when it cannot.
bool SeekTo(std::FILE* file, std::uint64_t offset, int& error);

}  // namespace rach
