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

std::FILE* OpenForReading(const std::filesystem::path& path) { return OpenFile(path, "rb"); }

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
    // A fifo or a device would block the reader or never end.
    if (status.type() != std::filesystem::file_type::regular) {
        error = kNotARegularFile;
        return ReadStatus::failed;
    }
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        const int e = errno;
        if (e == ENOENT) return ReadStatus::notFound;
        error = ErrnoText(e);
        return ReadStatus::failed;
    }
    // Read into a buffer of the file's size, then on in case the file grew meanwhile.
    const auto expected = std::filesystem::file_size(path, ec);
    bytes.assign(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        if (filled < bytes.size()) break;
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(filled);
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
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("Nie można zastąpić pliku", target_, errno);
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

#else  // portable fallback: std::filesystem::rename replaces the target on Windows too

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    temp_ = target;
    temp_ += ".tmp";
    WriteWholeFile(temp_, {});
}

AtomicFile::~AtomicFile() {
    std::error_code ec;
    if (!committed_) std::filesystem::remove(temp_, ec);
}

void AtomicFile::Write(std::string_view bytes) {
    std::FILE* file = OpenFile(temp_, "ab");
    if (!file) Fail("Nie można zapisać pliku", temp_, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) Fail("Nie można zapisać pliku", temp_, errno ? errno : EIO);
}

void AtomicFile::Commit() {
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) throw FileError("Nie można zastąpić pliku " + PathText(target_) + ": " + ec.message());
    committed_ = true;
}

#endif

void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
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
