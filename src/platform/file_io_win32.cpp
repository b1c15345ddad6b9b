// Files through the wide-character calls of Windows: paths are UTF-16, every file is opened in
// binary mode (CR LF stays exactly as written), and the atomic replacement is a temporary file
// beside the target, FlushFileBuffers and MoveFileExW.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + PathText(path) + ": " + ErrnoText(error));
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A name beside the target that no file has yet: the target's name, ".", six letters or digits.
std::wstring TemporaryName(const std::filesystem::path& target) {
    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}() ^ GetCurrentProcessId() ^ GetTickCount()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kLetters)) - 2);
    std::wstring name = target.filename().wstring() + L".";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return name;
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    const std::wstring system = SystemPath(path);
    if (system.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    std::wstring wideMode;
    for (const char* c = mode; *c; ++c) wideMode += static_cast<wchar_t>(*c);
    if (wideMode.find(L'b') == std::wstring::npos) wideMode += L'b';
    return _wfopen(system.c_str(), wideMode.c_str());
}

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    if (const std::string problem = SystemPathProblem(target); !problem.empty())
        throw FileError("Nie można zapisać pliku " + PathText(target) + ": " + problem);
    const std::filesystem::path directory = DirectoryOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = directory / TemporaryName(target);
        const std::wstring system = SystemPath(candidate);
        if (system.empty())
            Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, EINVAL);
        fd_ = _wopen(system.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd_ >= 0) {
            temp_ = candidate;
            return;
        }
        if (errno != EEXIST)
            Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, errno);
    }
    Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, EEXIST);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) _close(fd_);
    if (!committed_ && !temp_.empty()) DeleteFileW(SystemPath(temp_).c_str());
}

void AtomicFile::Write(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        const int n = _write(fd_, p, chunk);
        if (n < 0) Fail("Nie można zapisać pliku", temp_, errno);
        if (n == 0) Fail("Nie można zapisać pliku", temp_, ENOSPC);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Flush() {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        Fail("Nie można zapisać pliku", temp_, ErrnoOfSystemError(GetLastError()));
    const int fd = fd_;
    fd_ = -1;
    if (_close(fd) != 0) Fail("Nie można zapisać pliku", temp_, errno);
}

void AtomicFile::Commit() {
    Flush();
    if (!MoveFileExW(SystemPath(temp_).c_str(), SystemPath(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail("Nie można zastąpić pliku", target_, ErrnoOfSystemError(GetLastError()));
    committed_ = true;
}

std::filesystem::path AtomicFile::KeepBeside(const std::string& suffix) {
    Flush();
    const std::string base = target_.string() + suffix;
    for (int n = 1;; ++n) {
        const std::filesystem::path candidate = n == 1 ? base : base + "-" + std::to_string(n);
        // Without MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
        if (MoveFileExW(SystemPath(temp_).c_str(), SystemPath(candidate).c_str(),
                        MOVEFILE_WRITE_THROUGH)) {
            committed_ = true;
            return candidate;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            Fail("Nie można zapisać pliku", candidate, ErrnoOfSystemError(error));
    }
}

FileStamp StampOf(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return {};
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    return {true, info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow),
            static_cast<std::int64_t>(
                join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
    const std::wstring name = target.filename().wstring();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(DirectoryOf(target), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::wstring entry = it->path().filename().wstring();
        if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 ||
            entry[name.size()] != L'.')
            continue;
        bool temporary = true;
        for (std::size_t i = name.size() + 1; i < entry.size(); ++i)
            temporary = temporary && entry[i] < 128 && std::isalnum(static_cast<int>(entry[i]));
        if (temporary && it->is_regular_file(ec)) DeleteFileW(SystemPath(it->path()).c_str());
    }
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (const std::string problem = SystemPathProblem(path); !problem.empty())
        throw FileError("Nie można utworzyć pliku " + PathText(path) + ": " + problem);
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
