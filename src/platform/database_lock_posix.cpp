// The database lock through flock(2) on the lock file. The lock belongs to the open file
// description, so two holders in one process exclude each other too; a descriptor opened
// read-only locks as well as one opened for writing.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>

#include "platform/database_lock.h"
#include "platform/file_io.h"

namespace rach {

namespace {

long HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (got > 0) std::from_chars(text, text + got, pid);
    return pid;
}

// The lock file for writing, made when missing; else, where it exists but may not be written
// (a folder shared with another user, a read-only lock file), for reading.
int OpenLockFile(const char* path, bool& writable) {
    writable = true;
    int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
    const int error = errno;
    writable = false;
    fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) errno = error;  // nothing to open: the first reason counts
    return fd;
}

}  // namespace

DatabaseLock::Attempt DatabaseLock::TryLock(long& holder, int& error) {
    // The holder removes the lock file when it ends; a file opened just before that removal is
    // not the lock any more, so the lock counts only once the path still names the file locked.
    for (;;) {
        bool writable = false;
        const int fd = OpenLockFile(lockFile_.c_str(), writable);
        if (fd < 0) {
            error = errno;
            return Attempt::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            holder = HolderOf(fd);
            ::close(fd);
            return error == EWOULDBLOCK ? Attempt::busy : Attempt::failed;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::lstat(lockFile_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            handle_ = fd;
            mayRemove_ = writable;
            break;
        }
        ::close(fd);
    }
    if (mayRemove_) {
        const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
        if (::ftruncate(static_cast<int>(handle_), 0) == 0)
            (void)!::pwrite(static_cast<int>(handle_), pid.data(), pid.size(), 0);
    }
    return Attempt::locked;
}

DatabaseLock::~DatabaseLock() {
    if (handle_ < 0) return;
    // Another user's lock file, or one made read-only, is not this program's to remove.
    if (mayRemove_) ::unlink(lockFile_.c_str());
    ::close(static_cast<int>(handle_));
}

std::string ProgramOfProcess(long pid) {
    // The file the process runs; "comm" (cut at 15 bytes) where that cannot be read.
    const std::string process = "/proc/" + std::to_string(pid);
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink(process + "/exe", ec);
    if (!ec) return program.filename().string();
    std::string name;
    std::string error;
    if (ReadWholeFile(process + "/comm", name, error) != ReadStatus::ok) return {};
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

}  // namespace rach
