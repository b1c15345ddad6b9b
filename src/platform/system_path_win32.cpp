#include "platform/system_path_win32.h"

#include <windows.h>

#include <cerrno>

#include "platform/path_text.h"

namespace rach {

std::string SystemPathProblem(const std::filesystem::path& path) {
    // The long form's own "\\?\" (or "\\?\UNC\") is no part of a name.
    std::wstring_view text = path.native();
    if (text.starts_with(LR"(\\?\UNC\)"))
        text.remove_prefix(8);
    else if (text.starts_with(LR"(\\?\)"))
        text.remove_prefix(4);
    const std::filesystem::path relative = std::filesystem::path(text).relative_path();
    for (const std::filesystem::path& element : relative) {
        const std::wstring& part = element.native();
        if (part == L"." || part == L"..") continue;
        if (std::string problem = WindowsNameProblem(PathText(element)); !problem.empty())
            return problem;
    }
    return {};
}

std::wstring SystemPath(const std::filesystem::path& path) {
    if (path.empty() || !SystemPathProblem(path).empty()) return {};
    const std::wstring& text = path.native();
    if (text.starts_with(LR"(\\?\)")) return text;
    // Every call takes the long form, so no path fails at the old limit of 260 characters on a
    // Windows without long paths enabled. The prefix turns off Windows' own clean-up of the path,
    // so GetFullPathNameW does it first: absolute, "." and ".." resolved, "\" between the parts,
    // shares kept as shares.
    DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) return {};
    full.resize(size);
    if (full.starts_with(LR"(\\?\)")) return full;
    if (full.starts_with(LR"(\\.\)")) return {};  // a device namespace path names no file
    if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

int NameLengthError(const std::wstring& systemPath) {
    // 255 UTF-16 units per name on every Windows file system; past it some systems answer "not
    // found", which would mislead.
    std::size_t length = 0;
    for (const wchar_t c : systemPath) {
        length = (c == L'\\') ? 0 : length + 1;
        if (length > 255) return ENAMETOOLONG;
    }
    return 0;
}

// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers name.
constexpr unsigned long kDiskQuotaExceeded = 1295;

int ErrnoOfSystemError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_CURRENT_DIRECTORY: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return ETXTBSY;  // in use by another program
        case ERROR_BUSY:
        case ERROR_PATH_BUSY: return EBUSY;
        case kDiskQuotaExceeded: return ENOSPC;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_TOO_MANY_LINKS: return EMLINK;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER: return EINVAL;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        default: return EIO;
    }
}

}  // namespace rach
