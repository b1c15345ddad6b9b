// The database lock through flock(2) on the lock file. The lock belongs to the open file
// description, so two holders in one process exclude each other too.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/database_lock.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

struct DatabaseLock::Handle {
    int fd = -1;
};

namespace {

long HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (got > 0) std::from_chars(text, text + got, pid);
    return pid;
}

}  // namespace

DatabaseLock::DatabaseLock(const std::filesystem::path& database)
    : lockFile_(database.string() + ".lock"), handle_(std::make_unique<Handle>()) {
    // The holder removes the lock file when it ends; a file opened just before that removal is
    // not the lock any more, so the lock counts only once the path still names the file locked.
    for (;;) {
        const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            if (error == EACCES || error == EROFS || error == EPERM) return;
            throw FileError("Nie można utworzyć pliku " + PathText(lockFile_) + ": " +
                            ErrnoText(error));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const long holder = HolderOf(fd);
            ::close(fd);
            if (error != EWOULDBLOCK)
                throw FileError("Nie można zablokować pliku " + PathText(lockFile_) + ": " +
                                ErrnoText(error));
            const std::string who = holder > 0
                                        ? "inny program (proces " + std::to_string(holder) + ")"
                                        : "inny program";
            throw DatabaseInUse("Plik " + PathText(database) + " jest używany przez " + who +
                                    "; zamknij tamten program i spróbuj ponownie",
                                holder);
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(lockFile_.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            handle_->fd = fd;
            break;
        }
        ::close(fd);
    }
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(handle_->fd, 0) == 0) (void)!::pwrite(handle_->fd, pid.data(), pid.size(), 0);
}

DatabaseLock::~DatabaseLock() {
    if (handle_->fd < 0) return;
    ::unlink(lockFile_.c_str());
    ::close(handle_->fd);
}

bool DatabaseLock::held() const { return handle_->fd >= 0; }

}  // namespace rach
