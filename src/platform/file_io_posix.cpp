// Files through the POSIX calls: mkstemp, fsync and rename make the atomic replacement.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + PathText(path) + ": " + ErrnoText(error));
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string tempName = (directory / (target.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(tempName.data());
    if (fd_ < 0) Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, errno);
    temp_ = tempName;
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::Write(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Nie można zapisać pliku", temp_, errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit() {
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target_.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) Fail("Nie można ustawić uprawnień pliku", temp_, errno);
    if (::fsync(fd_) != 0) Fail("Nie można zapisać pliku", temp_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("Nie można zapisać pliku", temp_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        Fail("Nie można zastąpić pliku", target_, errno);
    committed_ = true;
    // Make the rename itself durable; the new file is in place either way.
    const std::filesystem::path directory =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* file = OpenFile(path, "wb");
    if (!file) Fail("Nie można utworzyć pliku", path, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (!written) Fail("Nie można zapisać pliku", path, writeError ? writeError : EIO);
    if (!closed) Fail("Nie można zapisać pliku", path, closeError ? closeError : EIO);
}

}  // namespace rach
