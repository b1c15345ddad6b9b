// The database lock through LockFileEx on the lock file. The locked byte lies past the process
// id written at the start, so a second program can still read who holds the lock; a handle
// opened for reading only locks as well.

#include <windows.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>

#include "platform/database_lock.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

constexpr DWORD kLockedOffset = 1u << 20;

long HolderOf(HANDLE file) {
    char text[32] = {};
    DWORD got = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, text, sizeof text - 1, &got, &at)) return 0;
    long pid = 0;
    std::from_chars(text, text + got, pid);
    return pid;
}

// A lock file made here is hidden: it is the program's, there only while it runs.
HANDLE Open(const std::wstring& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_HIDDEN, nullptr);
}

}  // namespace

DatabaseLock::Attempt DatabaseLock::TryLock(long& holder, int& error) {
    const std::wstring path = SystemPath(lockFile_);
    if (path.empty()) {
        error = EINVAL;
        return Attempt::failed;
    }
    bool writable = true;
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD first = GetLastError();
        if (first != ERROR_ACCESS_DENIED && first != ERROR_WRITE_PROTECT) {
            error = ErrnoOfSystemError(first);
            return Attempt::failed;
        }
        // A lock file another user made, or one made read-only: locked through reading.
        writable = false;
        file = Open(path, GENERIC_READ, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD second = GetLastError();
            error = ErrnoOfSystemError(second == ERROR_FILE_NOT_FOUND ? first : second);
            return Attempt::failed;
        }
    }
    OVERLAPPED range{};
    range.Offset = kLockedOffset;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const DWORD failure = GetLastError();
        holder = HolderOf(file);
        CloseHandle(file);
        // A file system that cannot lock at all is no holder to wait for.
        if (failure == ERROR_NOT_SUPPORTED || failure == ERROR_INVALID_FUNCTION) {
            error = EINVAL;
            return Attempt::failed;
        }
        return Attempt::busy;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    mayRemove_ = writable;
    if (writable) {
        const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
        OVERLAPPED start{};
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, &start);
    }
    return Attempt::locked;
}

DatabaseLock::~DatabaseLock() {
    if (handle_ == -1) return;
    const auto file = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED range{};
    range.Offset = kLockedOffset;
    UnlockFileEx(file, 0, 1, 0, &range);
    CloseHandle(file);
    // Another program that has the file open keeps it; it is only a name.
    if (mayRemove_) DeleteFileW(SystemPath(lockFile_).c_str());
}

std::string ProgramOfProcess(long pid) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return {};
    std::wstring name(32768, L'\0');
    DWORD size = static_cast<DWORD>(name.size());
    const bool known = QueryFullProcessImageNameW(process, 0, name.data(), &size) != 0;
    CloseHandle(process);
    if (!known) return {};
    name.resize(size);
    return std::filesystem::path(name).stem().string();
}

}  // namespace rach
