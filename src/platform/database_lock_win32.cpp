// The database lock through LockFileEx on the lock file. The locked byte lies past the process
// id written at the start, so a second program can still read who holds the lock.

#include <windows.h>

#include <charconv>
#include <string>

#include "platform/database_lock.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/system_path_win32.h"

namespace rach {

struct DatabaseLock::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
};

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

}  // namespace

DatabaseLock::DatabaseLock(const std::filesystem::path& database)
    : lockFile_(database.string() + ".lock"), handle_(std::make_unique<Handle>()) {
    const HANDLE file = CreateFileW(SystemPath(lockFile_).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return;
        throw FileError("Nie można utworzyć pliku " + PathText(lockFile_) + ": " +
                        ErrnoText(ErrnoOfSystemError(error)));
    }
    OVERLAPPED range{};
    range.Offset = kLockedOffset;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const long holder = HolderOf(file);
        CloseHandle(file);
        const std::string who =
            holder > 0 ? "inny program (proces " + std::to_string(holder) + ")" : "inny program";
        throw DatabaseInUse("Plik " + PathText(database) + " jest używany przez " + who +
                                "; zamknij tamten program i spróbuj ponownie",
                            holder);
    }
    handle_->file = file;
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    OVERLAPPED start{};
    DWORD written = 0;
    WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, &start);
}

DatabaseLock::~DatabaseLock() {
    if (handle_->file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED range{};
    range.Offset = kLockedOffset;
    UnlockFileEx(handle_->file, 0, 1, 0, &range);
    CloseHandle(handle_->file);
    // Another program that has the file open keeps it; it is only a name.
    DeleteFileW(SystemPath(lockFile_).c_str());
}

bool DatabaseLock::held() const { return handle_->file != INVALID_HANDLE_VALUE; }

}  // namespace rach
