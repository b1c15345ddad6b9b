#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rach {

namespace {

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    return std::fopen(path.string().c_str(), mode);
#else
    return std::fopen(path.c_str(), mode);
#endif
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + PathText(path) + ": " + ErrnoText(error));
}

}  // namespace

std::string ErrnoText(int error) { return std::generic_category().message(error); }

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::notFound;
    if (ec) {
        error = ec.message();
        return ReadStatus::failed;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        error = ErrnoText(EISDIR);
        return ReadStatus::failed;
    }
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        const int e = errno;
        if (e == ENOENT) return ReadStatus::notFound;
        error = ErrnoText(e);
        return ReadStatus::failed;
    }
    bytes.clear();
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int e = errno;
    std::fclose(file);
    if (failed) {
        error = ErrnoText(e ? e : EIO);
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

#ifndef _WIN32

namespace {

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Nie można zapisać pliku", path, errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string tempName = (directory / (target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, errno);
    FdCloser closer(fd);
    const std::filesystem::path temp(tempName);
    try {
        struct stat old {};
        mode_t mode = 0;
        if (::stat(target.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) Fail("Nie można ustawić uprawnień pliku", temp, errno);
        WriteAll(fd, bytes, temp);
        if (::fsync(fd) != 0) Fail("Nie można zapisać pliku", temp, errno);
        if (::close(closer.release()) != 0) Fail("Nie można zapisać pliku", temp, errno);
        if (::rename(temp.c_str(), target.c_str()) != 0) Fail("Nie można zastąpić pliku", target, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // Make the rename itself durable; the new file is in place either way.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

#else  // portable fallback: std::filesystem::rename replaces the target on Windows too

void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path temp = target;
    temp += ".tmp";
    WriteWholeFile(temp, bytes);
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw FileError("Nie można zastąpić pliku " + PathText(target) + ": " + ec.message());
    }
}

#endif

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
