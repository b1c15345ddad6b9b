// Folders as descriptors: every name is reached with the *at calls relative to its folder's
// descriptor, O_NOFOLLOW keeps links from being followed.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/directory_handle.h"
#include "platform/file_io.h"
#include "platform/file_steps.h"

namespace rach {

namespace {

// The handle type carries an intptr_t so that one class fits both a descriptor and a Windows
// handle. Narrowing loses nothing, since the value began as an int descriptor.
int Descriptor(std::intptr_t native) { return static_cast<int>(native); }

// The seconds are widened before the multiplication, which would overflow where time_t has 32
// bits. For example, 2 s and 5 ns give 2,000,000,005. TicksPerSecond must stay in step with this
// unit.
std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Device and inode tell files apart at one moment. The modification time helps to tell a later
// file that was given a freed inode number.
DirectoryHandle::FileIdentity IdentityOf(const struct stat& file) {
    return {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino),
            Nanoseconds(file.st_mtim)};
}

}  // namespace

void DirectoryHandle::Close() {
    // Marking the handle closed makes a second call do nothing. Descriptor numbers are reused, so
    // closing one twice could close a file opened elsewhere since.
    if (native_ != kClosed) ::close(Descriptor(native_));
    native_ = kClosed;
}

std::string DirectoryHandle::NameProblem(const std::filesystem::path&) { return {}; }

int DirectoryHandle::Open(const std::filesystem::path& path, DirectoryHandle& folder) {
    // Without O_NOFOLLOW here, a link at the end of path is followed too. O_DIRECTORY makes
    // anything but a folder fail, and on failure folder stays as it was.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    folder.Adopt(fd, path);
    return 0;
}

int DirectoryHandle::MakeFolder(std::string_view name) const {
    // The view need not end in a zero byte, so it is copied into a string that lives until the
    // call is done. The umask reduces 0777, and a name already taken gives EEXIST.
    return ::mkdirat(Descriptor(native_), std::string(name).c_str(), 0777) == 0 ? 0 : errno;
}

int DirectoryHandle::OpenFolderNoFollow(std::string_view name, DirectoryHandle& folder) const {
    const std::string text(name);
    const int fd = ::openat(Descriptor(native_), text.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved because the fstatat below may overwrite errno. A plain file at name also fails
        // with ENOTDIR, and the S_ISLNK test keeps that answer for it while a link gets ELOOP on
        // every system.
        const int error = errno;
        // Linux says ENOTDIR for a link to a folder, other systems ELOOP.
        struct stat entry {};
        if ((error == ENOTDIR || error == ELOOP) &&
            ::fstatat(Descriptor(native_), text.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode))
            return ELOOP;
        return error;
    }
    folder.Adopt(fd, PathOf(name));
    return 0;
}

int DirectoryHandle::EntryOf(std::string_view name, Entry& entry, bool askWritable) const {
    const std::string text(name);
    struct stat found {};
    // AT_SYMLINK_NOFOLLOW describes a link itself rather than its target, so the kind can come out
    // as link. On failure the caller gets a blank entry, not values left from an earlier call.
    if (::fstatat(Descriptor(native_), text.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        entry = {};
        return errno;
    }
    entry.kind = S_ISREG(found.st_mode)   ? EntryKind::file
                 : S_ISDIR(found.st_mode) ? EntryKind::folder
                 : S_ISLNK(found.st_mode) ? EntryKind::link
                                          : EntryKind::other;
    entry.size = static_cast<std::uint64_t>(found.st_size);
    entry.links = static_cast<std::uint64_t>(found.st_nlink);
    entry.modified = Nanoseconds(found.st_mtim);
    entry.changed = Nanoseconds(found.st_ctim);
    entry.identity = IdentityOf(found);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 0644. WriteNewFile hands this value to fchmod.
    entry.permissions = static_cast<std::uint32_t>(found.st_mode & 07777);
    // Access is asked for regular files, and just when the caller wants it, which spares a system
    // call; otherwise writable is true without a check. AT_EACCESS tests with the effective user
    // and group, as a real open would.
    entry.writable = entry.kind != EntryKind::file || !askWritable ||
                     ::faccessat(Descriptor(native_), text.c_str(), W_OK, AT_EACCESS) == 0;
    return 0;
}

int DirectoryHandle::OwnModified(std::int64_t& modified) const {
    struct stat folder {};
    // A folder's modification time moves when names in it are added, removed or renamed, not when
    // the contents of a file in it change.
    if (::fstat(Descriptor(native_), &folder) != 0) return errno;
    modified = Nanoseconds(folder.st_mtim);
    return 0;
}

int DirectoryHandle::ReadRegularFile(std::string_view name, std::size_t limit, std::string& bytes,
                                     FileStamp& stamp) const {
    // O_NONBLOCK: a fifo put there meanwhile is not waited for.
    const int fd = ::openat(Descriptor(native_), std::string(name).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat file {};
    // Opening a folder for reading succeeds, so the kind is checked on the open descriptor. Asking
    // the descriptor rather than the name also means that the stamp and the bytes belong to one
    // file, even if the name is replaced meanwhile.
    int error = ::fstat(fd, &file) != 0 ? errno : !S_ISREG(file.st_mode) ? EINVAL : 0;
    // Checked before the resize, so limit bounds the memory taken. A file of exactly limit bytes
    // is accepted.
    if (error == 0 && static_cast<std::uint64_t>(file.st_size) > limit) error = EFBIG;
    if (error == 0) {
        // The stamp is taken before the first read and stays filled in if a read then fails, as
        // does a partly read bytes. Both count only when 0 is returned.
        stamp.size = static_cast<std::uint64_t>(file.st_size);
        stamp.modified = Nanoseconds(file.st_mtim);
        stamp.changed = Nanoseconds(file.st_ctim);
        stamp.identity = IdentityOf(file);
        bytes.resize(static_cast<std::size_t>(file.st_size));
        std::size_t got = 0;
        // One read may return less than was asked, so got moves on until the size seen by fstat is
        // reached. Bytes appended later are not read.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;  // cut short while read
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return error;
}

bool DirectoryHandle::Holds(std::string_view name, std::string_view bytes) const {
    // O_NONBLOCK: a fifo put there meanwhile is not waited for.
    const int fd = ::openat(Descriptor(native_), std::string(name).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat file {};
    // A different size settles the answer without reading any contents.
    bool same = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
                static_cast<std::uint64_t>(file.st_size) == bytes.size();
    char buffer[1 << 16];
    std::size_t compared = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error gives false. The end of the file gives true only if every expected byte was
        // met: 100,000 bytes arrive, for instance, as 65,536, then 34,464, then 0.
        if (n <= 0) {
            same = n == 0 && compared == bytes.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        // The length test comes first, so that memcmp cannot run past bytes when the file has
        // grown. The subtraction cannot wrap, as compared stays within bytes.size() while same
        // holds.
        same = got <= bytes.size() - compared &&
               std::memcmp(buffer, bytes.data() + compared, got) == 0;
        compared += got;
    }
    ::close(fd);
    return same;
}

int DirectoryHandle::WriteNewFile(std::string_view name, std::string_view bytes, const Entry& old,
                                  bool& created) const {
    file_steps::PrepareForWriting();
    const std::string text(name);
    // O_EXCL makes the call fail with EEXIST if anything is at name, even a dangling link, so
    // nothing existing is overwritten.
    const int fd = ::openat(Descriptor(native_), text.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Stays true when a later step fails. The file is then left at name, perhaps incomplete, and
    // the caller can tell that it is its own to remove.
    created = fd >= 0;
    if (fd < 0) return errno;
    // The replaced file's permissions stay, as they did when pages were written in place.
    int error = old.kind == EntryKind::file && ::fchmod(fd, old.permissions) != 0 ? errno : 0;
    if (error == 0) error = file_steps::WriteAll({fd}, bytes);
    // Close can report a write that failed late. An earlier error is kept, as it is nearer the
    // cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int DirectoryHandle::WriteNewSelfNamingFile(
    std::string_view name, const std::function<std::string(const FileIdentity&)>& bytesFor,
    const Entry& old, Shown, bool& created) const {
    file_steps::PrepareForWriting();
    const int fd = ::openat(Descriptor(native_), std::string(name).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    created = fd >= 0;
    if (fd < 0) return errno;
    int error = old.kind == EntryKind::file && ::fchmod(fd, old.permissions) != 0 ? errno : 0;
    struct stat made {};
    // Taken while the file is still empty, because bytesFor needs the identity before there is
    // anything to write.
    if (error == 0 && ::fstat(fd, &made) != 0) error = errno;
    if (error == 0) error = file_steps::WriteAll({fd}, bytesFor(IdentityOf(made)));
    // Writing moves the modification time, which is part of the identity just written into the
    // file. Putting it back makes the two agree again; UTIME_OMIT leaves the access time alone.
    const timespec times[2] = {{0, UTIME_OMIT}, made.st_mtim};
    if (error == 0 && ::futimens(fd, times) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

std::int64_t DirectoryHandle::TicksPerSecond() { return 1'000'000'000; }

int DirectoryHandle::Rename(std::string_view from, std::string_view to) const {
    // An existing file at the new name is replaced in one step, so others see either the old file
    // or the new one. A link there is replaced itself.
    return ::renameat(Descriptor(native_), std::string(from).c_str(), Descriptor(native_),
                      std::string(to).c_str()) == 0
               ? 0
               : errno;
}

int DirectoryHandle::Remove(std::string_view name) const {
    // With flags 0 a folder is refused, and a link is removed without touching its target.
    return ::unlinkat(Descriptor(native_), std::string(name).c_str(), 0) == 0 ? 0 : errno;
}

int DirectoryHandle::RemoveFolderEntry(std::string_view name) const {
    // AT_REMOVEDIR removes only a folder at name itself, never the target of a link.
    return ::unlinkat(Descriptor(native_), std::string(name).c_str(), AT_REMOVEDIR) == 0 ? 0
                                                                                         : errno;
}

int DirectoryHandle::List(std::vector<std::string>& names) const {
    // fdopendir takes the descriptor over, so it gets one of its own.
    const int fd = ::openat(Descriptor(native_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call, since adding a name may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    // Read before closedir, which may change it. Names are appended to what the caller passed in,
    // and those found before a failure stay there.
    const int error = errno;
    ::closedir(folder);
    return error;
}

}  // namespace rach
