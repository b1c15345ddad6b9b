#include "platform/system_path_win32.h"

#include <windows.h>

#include <cerrno>
#include <cwctype>

#include "platform/path_text.h"

namespace rach {

namespace {

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices in every folder, also with an extension.
bool IsDeviceName(std::wstring_view part) {
    const std::wstring_view stem = part.substr(0, part.find(L'.'));
    std::wstring upper;
    for (wchar_t c : stem) upper += static_cast<wchar_t>(std::towupper(c));
    while (!upper.empty() && (upper.back() == L' ')) upper.pop_back();
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL") return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

bool IsReserved(wchar_t c) {
    return c < 32 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' ||
           c == L'*';
}

}  // namespace

std::string SystemPathProblem(const std::filesystem::path& path) {
    const std::filesystem::path relative = path.relative_path();
    for (const std::filesystem::path& element : relative) {
        const std::wstring part = element.native();
        if (part == L"." || part == L"..") continue;
        if (IsDeviceName(part))
            return "„" + PathText(element) + "” to nazwa urządzenia w systemie Windows";
        for (wchar_t c : part)
            if (IsReserved(c))
                return "nazwa zawiera znak, którego system Windows nie dopuszcza w nazwach plików";
        if (!part.empty() && (part.back() == L'.' || part.back() == L' '))
            return "nazwa kończy się kropką lub spacją, co system Windows pomija";
    }
    return {};
}

std::wstring SystemPath(const std::filesystem::path& path) {
    if (path.empty() || !SystemPathProblem(path).empty()) return {};
    std::wstring text = path.native();
    if (text.starts_with(LR"(\\?\)")) return text;
    // Every call takes the long form, so no path fails at the old limit of 260 characters on a
    // Windows without long paths enabled. The prefix turns off Windows' own clean-up of the path,
    // so "." and ".." and the separators are made right here.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return {};
    text = absolute.lexically_normal().make_preferred().native();
    if (text.starts_with(LR"(\\?\)")) return text;
    if (text.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + text.substr(2);
    return LR"(\\?\)" + text;
}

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
        case ERROR_DISK_QUOTA_EXCEEDED: return ENOSPC;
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
