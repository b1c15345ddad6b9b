// ReadFile with the offset in an OVERLAPPED on the stream's own handle: the read says where it
// starts, so threads sharing the handle do not race for its file pointer.

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/positional_read.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

// The handle still belongs to the stream and must not be closed here.
HANDLE HandleOf(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

}  // namespace

bool FileSizeOf(std::FILE* file, std::uint64_t& size, int& error) {
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(HandleOf(file), &bytes)) {
        error = ErrnoOfSystemError(GetLastError());
        return false;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return true;
}

std::ptrdiff_t ReadAt(std::FILE* file, std::uint64_t offset, char* buffer, std::size_t size,
                      int& error) {
    const HANDLE handle = HandleOf(file);
    std::size_t got = 0;
    while (got < size) {
        // The offset is split into two 32-bit halves: 5 GiB (0x140000000) gives OffsetHigh 1 and
        // Offset 0x40000000.
        const std::uint64_t at = offset + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        // ReadFile counts in a 32-bit DWORD, so a larger request goes in steps of at most 1 GiB
        // instead of being cut off by the cast.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(handle, buffer + got, ask, &n, &where)) {
            const DWORD failure = GetLastError();
            // With an offset in an OVERLAPPED, reading at or past the end fails with this code; it
            // ends the loop normally, with the bytes gathered so far.
            if (failure == ERROR_HANDLE_EOF) break;
            error = ErrnoOfSystemError(failure);
            // Keeps -1 from ever arriving with error 0, which would read as success.
            if (error == 0) error = EIO;
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool SeekTo(std::FILE* file, std::uint64_t offset, int& error) {
    if (_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0) return true;
    // The C library sets errno itself, so no system error needs translating here.
    error = errno;
    return false;
}

}  // namespace rach
