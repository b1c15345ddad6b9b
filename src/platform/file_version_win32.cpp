/*
 * Takes a file's identity, size and times through one handle, so that they all belong to the same
 * file even if the path is renamed over meanwhile. The clock is read in the same 100 ns units, so
 * a file's times compare with it directly. A file that cannot be opened or queried gives a version
 * whose exists is false.
 */
#include <windows.h>

#include <algorithm>

#include "platform/file_version.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

constexpr std::int64_t kPerSecond = 10'000'000;  // FILETIME's units of 100 ns

// Widened before the shift, as shifting a 32-bit DWORD by 32 is undefined: high 1 and low 2 give
// 4294967298.
std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

}  // namespace

FileVersion VersionOf(const std::filesystem::path& path) {
    // Access 0 asks for attributes only, so a file that others hold open can still be queried;
    // backup semantics admits directories.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    const bool changeKnown =
        known && GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
    CloseHandle(file);
    if (!known) return {};
    const auto modified = static_cast<std::int64_t>(
        Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    // FAT keeps no time of change.
    const std::int64_t changed =
        changeKnown && basic.ChangeTime.QuadPart != 0 ? basic.ChangeTime.QuadPart : modified;
    return {true,
            info.dwVolumeSerialNumber,
            Join(info.nFileIndexHigh, info.nFileIndexLow),
            Join(info.nFileSizeHigh, info.nFileSizeLow),
            modified,
            changed};
}

FileClock ReadFileClock() {
    // Files are stamped from the system time, which moves on at each of its clock's interrupts.
    DWORD adjustment = 0, increment = 0;
    BOOL disabled = TRUE;
    // Kept when the query fails: 156250 units, or 15.625 ms. A reported increment below 10000
    // units (1 ms) is raised to that.
    std::int64_t tick = kPerSecond / 64;
    if (GetSystemTimeAdjustment(&adjustment, &increment, &disabled) && increment > 0)
        tick = std::max<std::int64_t>(increment, kPerSecond / 1000);
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return {static_cast<std::int64_t>(Join(now.dwHighDateTime, now.dwLowDateTime)), tick,
            kPerSecond};
}

}  // namespace rach
