// Files through the wide-character calls of Windows: paths are UTF-16, every file is opened in
// binary mode (CR LF stays exactly as written), and the atomic replacement is a temporary file
// beside the target, FlushFileBuffers and MoveFileExW. Pages never follow reparse points
// (symbolic links, junctions); a console control handler removes an interrupted save's
// temporary file.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <mutex>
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

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path,
                       const char* reason) {
    throw FileError(what + " " + PathText(path) + ": " + reason);
}

// The temporary file of the save in progress, for the console control handler, which runs on
// a thread of its own. One save runs at a time.
std::mutex g_temporaryMutex;
std::wstring g_temporary;

BOOL WINAPI RemoveTemporaryAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: {
            const std::lock_guard<std::mutex> lock(g_temporaryMutex);
            // The file is open with FILE_SHARE_DELETE: it goes once the process has ended.
            if (!g_temporary.empty()) DeleteFileW(g_temporary.c_str());
            g_temporary.clear();
            break;
        }
        default: break;
    }
    return FALSE;  // the next handler, in the end Windows' own, ends the program as before
}

void PrepareControlHandler() {
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(&RemoveTemporaryAndEnd, TRUE); });
}

void UnregisterTemporary() {
    const std::lock_guard<std::mutex> lock(g_temporaryMutex);
    g_temporary.clear();
}

// A path from GetFinalPathNameByHandleW without its "\\?\" prefix, as the other paths are.
std::filesystem::path WithoutLongPrefix(std::wstring text) {
    if (text.starts_with(LR"(\\?\UNC\)")) return LR"(\\)" + text.substr(8);
    if (text.starts_with(LR"(\\?\)")) return text.substr(4);
    return text;
}

HANDLE OpenForInformation(const std::filesystem::path& path, DWORD flags = 0) {
    return CreateFileW(SystemPath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    const HANDLE one = OpenForInformation(a), two = OpenForInformation(b);
    const bool known = one != INVALID_HANDLE_VALUE && two != INVALID_HANDLE_VALUE &&
                       GetFileInformationByHandle(one, &first) &&
                       GetFileInformationByHandle(two, &second);
    if (one != INVALID_HANDLE_VALUE) CloseHandle(one);
    if (two != INVALID_HANDLE_VALUE) CloseHandle(two);
    return known && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// The file that the links at path lead to: path itself when its last part is no link, so that
// messages name the file as the user does. The folders on the way do not matter, as the
// temporary file lies in the same folder either way.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    const HANDLE file = OpenForInformation(path);
    if (file == INVALID_HANDLE_VALUE) return path;  // nothing there yet: it is made at path
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= final.size()) {
        final.resize(n);
        n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (n == 0 || n >= final.size())
        Fail("Nie można odczytać dowiązania", path, ErrnoOfSystemError(error));
    final.resize(n);
    const std::filesystem::path target = WithoutLongPrefix(final);
    const std::wstring name = path.filename().wstring(), targetName = target.filename().wstring();
    const bool sameName =
        CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), targetName.c_str(),
                             static_cast<int>(targetName.size()), TRUE) == CSTR_EQUAL;
    if (sameName && SameFile(DirectoryOf(path), DirectoryOf(target))) return path;
    return target;
}

}  // namespace

// Windows ends no program for a file's size, and a page needs no handler of its own.
void PrepareFileWrites() {}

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
    target_ = FollowLinks(target);
    // A file made read-only is the user's word that it must not change.
    const DWORD attributes = GetFileAttributesW(SystemPath(target_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        Fail("Nie można zapisać pliku", target_, "plik jest tylko do odczytu");
    PrepareControlHandler();
    const std::filesystem::path directory = DirectoryOf(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = directory / TemporaryName(target_);
        const std::wstring system = SystemPath(candidate);
        if (system.empty())
            Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, EINVAL);
        // Made and registered under the handler's lock, so an interruption in between cannot
        // leave it behind. FILE_SHARE_DELETE lets the handler remove it while it is open.
        const std::lock_guard<std::mutex> lock(g_temporaryMutex);
        const HANDLE file =
            CreateFileW(system.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
            if (fd_ < 0) {
                CloseHandle(file);
                DeleteFileW(system.c_str());
                Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, EMFILE);
            }
            temp_ = candidate;
            g_temporary = system;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory,
                 ErrnoOfSystemError(error));
    }
    Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, EEXIST);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) _close(fd_);
    if (!committed_ && !temp_.empty()) {
        DeleteFileW(SystemPath(temp_).c_str());
        UnregisterTemporary();
    }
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
    UnregisterTemporary();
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
            UnregisterTemporary();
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
    if (!SystemPathProblem(target).empty()) return;  // AtomicFile refuses it with the reason
    const std::filesystem::path file = FollowLinks(target);
    const std::wstring name = file.filename().wstring();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(DirectoryOf(file), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::wstring entry = it->path().filename().wstring();
        if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 ||
            entry[name.size()] != L'.')
            continue;
        bool temporary = true;
        for (std::size_t i = name.size() + 1; i < entry.size(); ++i)
            temporary = temporary && entry[i] < 128 && std::isalnum(static_cast<int>(entry[i]));
        if (!temporary) continue;
        const DWORD attributes = GetFileAttributesW(SystemPath(it->path()).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileW(SystemPath(it->path()).c_str());
    }
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    if (const std::string problem = SystemPathProblem(path); !problem.empty())
        throw FileError("Nie można utworzyć pliku " + PathText(path) + ": " + problem);
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused, never its
    // target; the file is emptied only once it is known to be an ordinary file.
    const std::wstring system = SystemPath(path);
    const HANDLE file =
        CreateFileW(system.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(system.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            Fail("Nie można utworzyć pliku", path, kSymbolicLink);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            Fail("Nie można utworzyć pliku", path, EISDIR);
        Fail("Nie można utworzyć pliku", path, ErrnoOfSystemError(error));
    }
    const auto fail = [&](const char* reason, DWORD error) {
        CloseHandle(file);
        if (reason) Fail("Nie można utworzyć pliku", path, reason);
        Fail("Nie można zapisać pliku", path, ErrnoOfSystemError(error));
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) fail(nullptr, GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) fail(kSymbolicLink, 0);
    if (GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        fail(kNotARegularFile, 0);
    if (!SetEndOfFile(file)) fail(nullptr, GetLastError());
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr)) fail(nullptr, GetLastError());
        if (written == 0) fail(nullptr, ERROR_DISK_FULL);
        p += written;
        left -= written;
    }
    if (!CloseHandle(file))
        Fail("Nie można zapisać pliku", path, ErrnoOfSystemError(GetLastError()));
}

}  // namespace rach
