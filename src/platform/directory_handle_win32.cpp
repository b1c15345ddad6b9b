// Folders as handles that do not share deletion: while one is held, no one can rename or remove
// it, nor (Windows refuses to rename a folder with an open handle inside it) a folder above it,
// so the full paths below it, in the "\\?\" form where they are long, reach the files of that
// very folder. FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link or a junction itself, which is
// then refused.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/directory_handle.h"
#include "platform/file_steps.h"
#include "platform/path_text.h"
#include "platform/system_path_win32.h"

namespace rach {

namespace {

// Undoes the cast made where the handle is adopted in Open and OpenFolderNoFollow.
HANDLE Handle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// A handle to what is at path itself, a reparse point not followed, for its information only.
HANDLE OpenEntry(const std::wstring& path, DWORD access, DWORD share) {
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW refuses to open folders. The callers must
    // therefore sort out folders and reparse points themselves.
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// An open fails if its share mode does not admit the access others already hold. Sharing
// everything lets a file be read while another program has it open for writing, and keeps this
// short look from blocking a rename or removal.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4,294,967,301. The unit is 100 ns, as TicksPerSecond says.
std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

// Volume serial number and file index tell files apart as device and inode do elsewhere. The last
// write time is the third part, which is why WriteNewSelfNamingFile has to restore it.
DirectoryHandle::FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            Ticks(info.ftLastWriteTime)};
}

// The time of last change of the file of handle; 0 where the system keeps none.
std::int64_t ChangeTimeOf(HANDLE handle) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return 0;
    return basic.ChangeTime.QuadPart;
}

// A folder at path held so that no one can rename or remove it; reparse points followed only
// when follow is set. 0 and the handle, or the reason (ELOOP for a reparse point not followed).
int HoldFolder(const std::filesystem::path& path, bool follow, HANDLE& held) {
    const std::wstring system = SystemPath(path);
    // An empty system path is answered with EINVAL before any system call. The other methods that
    // build one treat it the same way.
    if (system.empty()) return EINVAL;
    const HANDLE handle = CreateFileW(
        system.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
        nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOfSystemError(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    int error = 0;
    // The open also succeeds on plain files, so the kind is tested here. The reparse point is
    // tested before the folder: a junction carries both attributes and must give ELOOP, not pass
    // as a folder.
    if (!GetFileInformationByHandle(handle, &info))
        error = ErrnoOfSystemError(GetLastError());
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow)
        error = ELOOP;
    else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        error = ENOTDIR;
    if (error != 0) {
        CloseHandle(handle);
        return error;
    }
    // Set only on success, so a caller that gets an error has no handle to close.
    held = handle;
    return 0;
}

}  // namespace

void DirectoryHandle::Close() {
    // Closing also ends the hold, after which the folder can be renamed or removed again. The
    // closed mark keeps a second call from closing a handle value that has been reused.
    if (native_ != kClosed) CloseHandle(Handle(native_));
    native_ = kClosed;
}

std::string DirectoryHandle::NameProblem(const std::filesystem::path& path) {
    return SystemPathProblem(path);
}

int DirectoryHandle::Open(const std::filesystem::path& path, DirectoryHandle& folder) {
    // Links on the way to the start directory are followed: it is where the user put it.
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (const int error = HoldFolder(path, true, handle); error != 0) return error;
    folder.Adopt(reinterpret_cast<std::intptr_t>(handle), path);
    return 0;
}

int DirectoryHandle::MakeFolder(std::string_view name) const {
    // Windows has no call here that takes a name relative to the folder handle, so the full path
    // is built. It stays right because native_ keeps the folder in place.
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return EINVAL;
    return CreateDirectoryW(system.c_str(), nullptr) ? 0 : ErrnoOfSystemError(GetLastError());
}

int DirectoryHandle::OpenFolderNoFollow(std::string_view name, DirectoryHandle& folder) const {
    const std::filesystem::path path = PathOf(name);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A symbolic link or junction at name gives ELOOP and a plain file ENOTDIR. On either, folder
    // is left unchanged.
    if (const int error = HoldFolder(path, false, handle); error != 0) return error;
    folder.Adopt(reinterpret_cast<std::intptr_t>(handle), path);
    return 0;
}

// The flag for asking about write access is ignored, since writable comes from the attributes that
// are read anyway. Clearing entry first means that an early return leaves no old values behind.
int DirectoryHandle::EntryOf(std::string_view name, Entry& entry, bool) const {
    entry = {};
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return EINVAL;
    // Access to attributes alone does not clash with the share modes of other programs, so a file
    // they hold exclusively can still be described.
    const HANDLE handle = OpenEntry(system, FILE_READ_ATTRIBUTES, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOfSystemError(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    // Kept at once, because the calls that follow may change the last error. It has a meaning only
    // when known is false.
    const DWORD error = GetLastError();
    const DWORD type = GetFileType(handle);
    // This needs the open handle, so it comes before CloseHandle, unlike the fields copied from
    // info further down.
    entry.changed = known ? ChangeTimeOf(handle) : 0;
    CloseHandle(handle);
    if (!known) return ErrnoOfSystemError(error);
    const DWORD attributes = info.dwFileAttributes;
    // Order matters: a link to a folder has the folder attribute as well and must come out as
    // link. Every reparse point counts as a link here, not just symbolic links.
    entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::link
                 : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::folder
                 : type == FILE_TYPE_DISK                    ? EntryKind::file
                                                             : EntryKind::other;
    // The size comes in two 32-bit halves; high 1 and low 0 mean 4,294,967,296 bytes.
    entry.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    entry.links = info.nNumberOfLinks;
    entry.modified = Ticks(info.ftLastWriteTime);
    entry.identity = IdentityOf(info);
    // This is the read-only attribute alone. Access lists are not consulted, so opening for
    // writing can still be denied when writable is true.
    entry.writable = !(attributes & FILE_ATTRIBUTE_READONLY);
    return 0;
}

int DirectoryHandle::OwnModified(std::int64_t& modified) const {
    BY_HANDLE_FILE_INFORMATION info{};
    // Asks the held handle rather than the path, so no name has to be looked up again.
    if (!GetFileInformationByHandle(Handle(native_), &info))
        return ErrnoOfSystemError(GetLastError());
    modified = Ticks(info.ftLastWriteTime);
    return 0;
}

int DirectoryHandle::ReadRegularFile(std::string_view name, std::size_t limit, std::string& bytes,
                                     FileStamp& stamp) const {
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return EINVAL;
    const HANDLE handle = OpenEntry(system, GENERIC_READ, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOfSystemError(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    int error = 0;
    // OpenEntry opens folders and reparse points too, so both are turned away here, as is anything
    // that is not on a disk, such as a device.
    if (!GetFileInformationByHandle(handle, &info))
        error = ErrnoOfSystemError(GetLastError());
    else if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
             GetFileType(handle) != FILE_TYPE_DISK)
        error = EINVAL;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Tested before the resize so that limit bounds the memory taken; a size equal to limit
    // passes. If the query failed, info is still zero, and error keeps that size from being used.
    if (error == 0 && size > limit) error = EFBIG;
    if (error == 0) {
        // Filled from the same handle as the bytes, so both describe one file even if the name is
        // given to another meanwhile. If a read then fails, stamp and bytes are already changed
        // and must not be used.
        stamp.size = size;
        stamp.modified = Ticks(info.ftLastWriteTime);
        stamp.changed = ChangeTimeOf(handle);
        stamp.identity = IdentityOf(info);
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            DWORD read = 0;
            // ReadFile takes a 32-bit count, so a large size_t cannot be passed as it is. Reading
            // at most 1 MiB at a time avoids that: 2,500,000 bytes are asked for as 1,048,576
            // twice and then 402,848.
            const DWORD want =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1 << 20));
            if (!::ReadFile(handle, bytes.data() + got, want, &read, nullptr)) {
                error = ErrnoOfSystemError(GetLastError());
                break;
            }
            // A successful read of nothing means the end of the file. Without this exit the loop
            // would spin forever on a file that has shrunk.
            if (read == 0) {
                error = EIO;  // cut short while read
                break;
            }
            got += read;
        }
    }
    CloseHandle(handle);
    return error;
}

bool DirectoryHandle::Holds(std::string_view name, std::string_view bytes) const {
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return false;
    const HANDLE handle = OpenEntry(system, GENERIC_READ, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // A link, a folder or a different size gives false before any contents are read.
    bool same =
        GetFileInformationByHandle(handle, &info) &&
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
        ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) ==
            bytes.size();
    char buffer[1 << 16];
    std::size_t compared = 0;
    while (same) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            same = false;
            break;
        }
        if (got == 0) {
            // The end counts as a match only if all of bytes was compared. An empty file thus
            // matches empty bytes on the first pass, and a file that shrank after the size check
            // does not match.
            same = compared == bytes.size();
            break;
        }
        // If 10 bytes are expected and 12 arrive because the file grew, the length test gives
        // false before memcmp could read past bytes.
        same = got <= bytes.size() - compared &&
               std::memcmp(buffer, bytes.data() + compared, got) == 0;
        compared += got;
    }
    CloseHandle(handle);
    return same;
}

namespace {

// A new file at system for writing, with attributes (CREATE_NEW fails on anything already
// there, a link included); created tells whether it was made.
int CreateNewFile(const std::wstring& system, HANDLE& handle, bool& created,
                  DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    // Set first, so that each early return reports that nothing was made and the caller does not
    // remove a file that belongs to someone else.
    created = false;
    if (system.empty()) return EINVAL;
    // Share mode 0 keeps others from opening the file while it is half written. The handle must be
    // closed before the file can be renamed into place.
    handle = CreateFileW(system.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOfSystemError(GetLastError());
    created = true;
    return 0;
}

}  // namespace

// The old entry is not used: the new file starts with default attributes, and no permissions are
// carried over.
int DirectoryHandle::WriteNewFile(std::string_view name, std::string_view bytes, const Entry&,
                                  bool& created) const {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // CreateNewFile leaves no open handle when it fails, so returning here leaks nothing. From
    // this point on created is true, and a failed write leaves the partial file for the caller to
    // remove.
    if (const int error = CreateNewFile(SystemPath(PathOf(name)), handle, created)) return error;
    int error = file_steps::WriteAll({reinterpret_cast<std::intptr_t>(handle)}, bytes);
    // The handle is closed whatever happened before, and a failure to close is reported only if
    // the write itself went well.
    if (!CloseHandle(handle) && error == 0) error = ErrnoOfSystemError(GetLastError());
    return error;
}

int DirectoryHandle::WriteNewSelfNamingFile(
    std::string_view name, const std::function<std::string(const FileIdentity&)>& bytesFor,
    const Entry&, Shown shown, bool& created) const {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The mark goes with the file when it is renamed into place.
    if (const int error =
            CreateNewFile(SystemPath(PathOf(name)), handle, created,
                          shown == Shown::hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL))
        return error;
    // The identity is read while the file is still empty, since bytesFor builds the contents from
    // it.
    BY_HANDLE_FILE_INFORMATION made{};
    int error = GetFileInformationByHandle(handle, &made) ? 0 : ErrnoOfSystemError(GetLastError());
    if (error == 0)
        error = file_steps::WriteAll({reinterpret_cast<std::intptr_t>(handle)},
                                     bytesFor(IdentityOf(made)));
    // The write moved the last write time, so the value that went into the contents is put back.
    // The null arguments leave the creation and access times alone. This has to follow the last
    // write.
    if (error == 0 && !SetFileTime(handle, nullptr, nullptr, &made.ftLastWriteTime))
        error = ErrnoOfSystemError(GetLastError());
    if (!CloseHandle(handle) && error == 0) error = ErrnoOfSystemError(GetLastError());
    return error;
}

// One FILETIME tick is 100 ns, so a second has ten million. Callers need this to compare times, as
// the POSIX side counts in nanoseconds.
std::int64_t DirectoryHandle::TicksPerSecond() { return 10'000'000; }

int DirectoryHandle::Rename(std::string_view from, std::string_view to) const {
    const std::wstring source = SystemPath(PathOf(from)), target = SystemPath(PathOf(to));
    if (source.empty() || target.empty()) return EINVAL;
    // A link put at the target meanwhile is replaced itself, never followed.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : ErrnoOfSystemError(GetLastError());
}

int DirectoryHandle::Remove(std::string_view name) const {
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return EINVAL;
    // DeleteFileW refuses folders and files marked read-only. For a symbolic link it deletes the
    // link, not the target.
    return DeleteFileW(system.c_str()) ? 0 : ErrnoOfSystemError(GetLastError());
}

int DirectoryHandle::RemoveFolderEntry(std::string_view name) const {
    const std::wstring system = SystemPath(PathOf(name));
    if (system.empty()) return EINVAL;
    // Only an empty folder is removed. A junction or a link to a folder is removed itself, while
    // its target and contents stay.
    return RemoveDirectoryW(system.c_str()) ? 0 : ErrnoOfSystemError(GetLastError());
}

int DirectoryHandle::List(std::vector<std::string>& names) const {
    const std::wstring system = SystemPath(path_);
    if (system.empty()) return EINVAL;
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic skips looking up the short 8.3 names, which are not used here. The first
    // entry is already in found when this returns, hence the do loop below.
    const HANDLE search = FindFirstFileExW((system + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return ErrnoOfSystemError(GetLastError());
    do {
        const std::wstring name = found.cFileName;
        // The names are appended to whatever the caller passed in, without the entries for the
        // folder itself and its parent.
        if (name != L"." && name != L"..") names.push_back(PathText(std::filesystem::path(name)));
    } while (FindNextFileW(search, &found));
    // The loop ends only when FindNextFileW fails, so the last error tells the normal end from a
    // real failure. It is read before FindClose, which may change it; after a failure, names holds
    // just a part.
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOfSystemError(error);
}

}  // namespace rach
