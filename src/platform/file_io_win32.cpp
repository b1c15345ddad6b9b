// The steps of files through the wide-character calls of Windows: paths are UTF-16 in the
// "\\?\" form, every file is opened in binary mode (CR LF stays exactly as written), and a file
// is put in place with FlushFileBuffers and MoveFileExW. Pages never follow reparse points
// (symbolic links, junctions); a console control handler removes an interrupted save's
// temporary file.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/file_io.h"
#include "platform/file_steps.h"
#include "platform/path_text.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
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
// temporary file lies in the same folder either way. 0 or an errno value.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& resolved) {
    resolved = path;
    // Opened only when it is a link: an open handle, even a brief one, can make another
    // program's rename over the file fail.
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    const HANDLE file = OpenForInformation(path);
    if (file == INVALID_HANDLE_VALUE) return 0;  // nothing there yet: it is made at path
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
    if (n == 0 || n >= final.size()) return ErrnoOfSystemError(error);
    final.resize(n);
    const std::filesystem::path target = WithoutLongPrefix(final);
    const std::wstring name = path.filename().wstring(), targetName = target.filename().wstring();
    const bool sameName =
        CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), targetName.c_str(),
                             static_cast<int>(targetName.size()), TRUE) == CSTR_EQUAL;
    if (!sameName || !SameFile(DirectoryOf(path), DirectoryOf(target))) resolved = target;
    return 0;
}

}  // namespace

// The console's control handler runs on a thread of its own whatever the others do.
void StartThreadsWithoutEndingSignals(const std::function<void()>& start) { start(); }

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    const std::wstring system = SystemPath(path);
    if (system.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    std::wstring wideMode;
    for (const char* c = mode; *c; ++c) wideMode += static_cast<wchar_t>(*c);
    if (wideMode.find(L'b') == std::wstring::npos) wideMode += L'b';
    std::FILE* file = _wfopen(system.c_str(), wideMode.c_str());
    // The C library calls a file another program holds open "access denied" like a file this
    // user may not read; the system's own error tells the two apart.
    if (!file && ErrnoOfSystemError(_doserrno) == ETXTBSY) errno = ETXTBSY;
    return file;
}

std::optional<LocalTime> ModifiedLocalTime(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return std::nullopt;
    return LocalTime{
        {local.wYear, local.wMonth, local.wDay}, local.wHour, local.wMinute, local.wSecond};
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

namespace file_steps {

namespace {

HANDLE Handle(OpenedFile file) { return reinterpret_cast<HANDLE>(file.handle); }

int LastErrno() { return ErrnoOfSystemError(GetLastError()); }

}  // namespace

int CreateTemporary(const std::filesystem::path& path, OpenedFile& file, bool hidden) {
    PrepareControlHandler();
    const std::wstring system = SystemPath(path);
    if (system.empty()) return EINVAL;
    if (const int error = NameLengthError(system)) return error;
    // Made and registered under the handler's lock, so an interruption in between cannot leave
    // it behind. FILE_SHARE_DELETE lets the handler remove it while it is open.
    const std::lock_guard<std::mutex> lock(g_temporaryMutex);
    const HANDLE made =
        CreateFileW(system.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return LastErrno();
    g_temporary = system;
    file.handle = reinterpret_cast<std::intptr_t>(made);
    return 0;
}

void ForgetTemporary() { UnregisterTemporary(); }

// Windows ends no program for a file's size.
void PrepareForWriting() {}

int WriteAll(OpenedFile file, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(Handle(file), p, chunk, &written, nullptr)) return LastErrno();
        if (written == 0) return ENOSPC;
        p += written;
        left -= written;
    }
    return 0;
}

// Windows keeps no mode to copy; the new file takes the folder's permissions as the old did.
int CopyPermissions(OpenedFile, const std::filesystem::path&) { return 0; }

// Windows starts no write-back of a range on request; FlushFileBuffers writes it all.
void StartWriteBack(OpenedFile, std::uint64_t, std::uint64_t) {}

int FlushAndClose(OpenedFile& file) {
    const HANDLE handle = Handle(file);
    file.handle = -1;
    const int flushed = FlushFileBuffers(handle) ? 0 : LastErrno();
    const int closed = CloseHandle(handle) ? 0 : LastErrno();
    return flushed ? flushed : closed;
}

void CloseQuietly(OpenedFile& file) {
    CloseHandle(Handle(file));
    file.handle = -1;
}

int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::wstring source = SystemPath(from), target = SystemPath(to);
    // A program that has the old file open for a moment (a virus scanner, an indexer, another
    // program reading it) makes the replacement fail with a denial that passes: try again for
    // about a second before calling it a failure.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 20)
            return ErrnoOfSystemError(error);
        Sleep(50);
    }
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int error = NameLengthError(SystemPath(to))) return error;
    // Without MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
    return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrno();
}

int RemoveFile(const std::filesystem::path& path) {
    return DeleteFileW(SystemPath(path).c_str()) ? 0 : LastErrno();
}

// MOVEFILE_WRITE_THROUGH has made the rename durable.
// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
int SyncDirectory(const std::filesystem::path&) { return 0; }

int ResolveLinks(const std::filesystem::path& path, std::filesystem::path& resolved) {
    if (!SystemPathProblem(path).empty()) return EINVAL;
    return FollowLinks(path, resolved);
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    // A file made read-only is the user's word that it must not change.
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

bool IsPlainFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

int KindOf(const std::filesystem::path& path, Kind& kind) {
    const std::wstring system = SystemPath(path);
    if (system.empty()) return EINVAL;
    const HANDLE file = OpenForInformation(path);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            kind = Kind::missing;
            return 0;
        }
        return ErrnoOfSystemError(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    if (!known) {
        kind = Kind::other;  // a device such as a console or a pipe
        return 0;
    }
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::directory
           : type == FILE_TYPE_DISK                           ? Kind::regular
                                                              : Kind::other;
    return 0;
}

int ListNames(const std::filesystem::path& directory, std::vector<std::filesystem::path>& names) {
    const std::wstring system = SystemPath(directory);
    if (system.empty()) return EINVAL;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((system + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return LastErrno();
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name);
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOfSystemError(error);
}

int ErrnoOf(const std::error_code& error) {
    // The standard library reports Windows' own codes in the system category.
    if (error.category() == std::system_category())
        return ErrnoOfSystemError(static_cast<unsigned long>(error.value()));
    return error.value();
}

}  // namespace file_steps

}  // namespace rach
