/*
 * Carries the rules for files in a held folder that are the same on every system, and leaves the
 * system calls to members that return errno values. A replacement first looks at the entry, stops
 * when the content is already right, refuses what may not be replaced, and then has PutInPlace
 * write a temporary file and rename it. Replacing and removing turn errors into FileError, while
 * opening, reading and listing report failure through what they return.
 */
#include "platform/directory_handle.h"

#include <cerrno>
#include <random>
#include <utility>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// Builds "what path: reason"; being noreturn, it lets callers leave out any code after it.
[[noreturn]] void Fail(const char* what, const std::filesystem::path& path,
                       const std::string& reason) {
    throw FileError(std::string(what) + " " + PathForMessage(path) + ": " + reason);
}

// Six letters or digits for a temporary name; each thread draws its own.
std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // sizeof counts the closing NUL: 62 characters make 63, so the last index to draw is 61, which
    // is sizeof minus 2.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(kTemporaryRandomLength, '\0');
    for (char& c : letters) c = kLetters[pick(random)];
    return letters;
}

constexpr int kTemporaryAttempts = 100;

}  // namespace

// The source is left at kClosed, so the native handle has one owner and is not closed twice.
DirectoryHandle::DirectoryHandle(DirectoryHandle&& other) noexcept
    : native_(std::exchange(other.native_, kClosed)), path_(std::move(other.path_)) {}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
    // Without this check a move onto itself would close the very folder it is meant to keep.
    if (this != &other) {
        Close();
        native_ = std::exchange(other.native_, kClosed);
        path_ = std::move(other.path_);
    }
    return *this;
}

DirectoryHandle::~DirectoryHandle() { Close(); }

// Ownership of native passes to this object, and a folder held before is closed first.
void DirectoryHandle::Adopt(std::intptr_t native, std::filesystem::path path) {
    Close();
    native_ = native;
    path_ = std::move(path);
}

std::filesystem::path DirectoryHandle::PathOf(std::string_view name) const {
    return path_ / PathFromUtf8(name);
}

int DirectoryHandle::OpenFolder(std::string_view name, DirectoryHandle& folder) const {
    // A bad name is turned down before any system call; ReasonOf can get the text of the problem
    // back from EINVAL.
    if (!NameProblem(PathOf(name)).empty()) return EINVAL;
    return OpenFolderNoFollow(name, folder);
}

int DirectoryHandle::CreateFolder(std::string_view name, DirectoryHandle& folder) const {
    if (!NameProblem(PathOf(name)).empty()) return EINVAL;
    // EEXIST is no failure yet, because opening settles what is there: a folder gives 0, a link
    // ELOOP, and a plain file ENOTDIR, which is passed on as EEXIST.
    if (const int error = MakeFolder(name); error != 0 && error != EEXIST) return error;
    const int error = OpenFolderNoFollow(name, folder);
    return error == ENOTDIR ? EEXIST : error;
}

std::string DirectoryHandle::ReasonOf(std::string_view name, int error) const {
    if (error == ELOOP) return kSymbolicLink;
    // EINVAL can also come from the system for a name without a problem; then the general text is
    // used.
    if (error == EINVAL)
        if (std::string problem = NameProblem(PathOf(name)); !problem.empty()) return problem;
    return ErrnoText(error);
}

namespace {

// What a self-naming file's own writing and renaming take at most between its modification time
// and its last change; a file changed later was touched, renamed or put back since.
constexpr std::int64_t kSelfNamingSeconds = 2;

// A system that keeps no time of change (0) has only the modification time to tell.
void SettleChanged(std::int64_t& changed, std::int64_t modified) {
    if (changed == 0) changed = modified;
}

}  // namespace

void DirectoryHandle::RefuseUnlessReplaceable(std::string_view name, const Entry& old) const {
    const std::filesystem::path path = PathOf(name);
    switch (old.kind) {
        case EntryKind::none: break;
        case EntryKind::file:
            // The rename would part the file from its other names, which the user made on
            // purpose (or to have an outside file overwritten).
            if (old.links > 1) Fail("Nie można zapisać pliku", path, kHardLinked);
            if (!old.writable) Fail("Nie można zapisać pliku", path, "plik jest tylko do odczytu");
            break;
        // Fail does not return, so these cases need no break and cannot fall into the next one.
        case EntryKind::link: Fail("Nie można utworzyć pliku", path, kSymbolicLink);
        case EntryKind::folder: Fail("Nie można utworzyć pliku", path, ErrnoText(EISDIR));
        case EntryKind::other: Fail("Nie można utworzyć pliku", path, kNotARegularFile);
    }
}

DirectoryHandle::Entry DirectoryHandle::EntryToReplace(std::string_view name,
                                                       bool folderNew) const {
    const std::filesystem::path path = PathOf(name);
    if (const std::string problem = NameProblem(path); !problem.empty())
        Fail("Nie można utworzyć pliku", path, problem);
    Entry old;
    // ENOENT is an answer, not an error: old keeps kind none, which RefuseUnlessReplaceable lets
    // through.
    if (const int error = folderNew ? ENOENT : EntryOf(name, old); error != 0 && error != ENOENT)
        Fail("Nie można utworzyć pliku", path, ErrnoText(error));
    SettleChanged(old.changed, old.modified);
    return old;
}

bool DirectoryHandle::ReplaceFile(std::string_view name, std::string_view bytes,
                                  bool folderNew) const {
    // A new folder has no file to keep whole: the file is made at its name, written and closed,
    // which spares the temporary name, its rename and the folder's lock the rename takes.
    if (folderNew) {
        const std::filesystem::path path = PathOf(name);
        if (const std::string problem = NameProblem(path); !problem.empty())
            Fail("Nie można utworzyć pliku", path, problem);
        bool created = false;
        const int error = WriteNewFile(name, bytes, Entry{}, created);
        if (error == 0) return true;
        // Only a file made by this call is removed; after EEXIST the entry belongs to someone else
        // and must stay.
        if (created) Remove(name);
        // Something came to that name meanwhile: it is replaced as any other file.
        if (error != EEXIST) Fail("Nie można zapisać pliku", path, ErrnoText(error));
    }
    const Entry old = EntryToReplace(name, false);
    // The sizes are compared first to spare reading a file that cannot match. This comes before
    // the refusal, so a read-only or hard-linked file that already holds the bytes gives false
    // instead of an exception.
    if (old.kind == EntryKind::file && old.size == bytes.size() && Holds(name, bytes)) return false;
    RefuseUnlessReplaceable(name, old);
    PutInPlace(name, [&](std::string_view temporary, bool& created) {
        return WriteNewFile(temporary, bytes, old, created);
    });
    return true;
}

bool DirectoryHandle::NamesItself(const FileStamp& stamp, const FileIdentity& named) {
    // The limit itself still passes: if a second had 1000 ticks, a change 2000 ticks after the
    // modification would count as untouched and one at 2001 would not.
    return stamp.identity == named &&
           stamp.changed - stamp.modified <= kSelfNamingSeconds * TicksPerSecond();
}

bool DirectoryHandle::ReplaceSelfNamingFile(
    std::string_view name, const std::function<std::string(const FileIdentity&)>& bytesFor,
    Shown shown) const {
    const Entry old = EntryToReplace(name, false);
    // The file is compared with its own identity, so only the time test decides here; whether the
    // bytes name that identity is settled by Holds below.
    if (old.kind == EntryKind::file &&
        NamesItself({old.size, old.modified, old.changed, old.identity}, old.identity)) {
        // These bytes serve the comparison only. A replacement is another file with another
        // identity, so bytesFor is asked again for it and must bear repeated calls.
        const std::string bytes = bytesFor(old.identity);
        if (old.size == bytes.size() && Holds(name, bytes)) return false;
    }
    RefuseUnlessReplaceable(name, old);
    PutInPlace(name, [&](std::string_view temporary, bool& created) {
        return WriteNewSelfNamingFile(temporary, bytesFor, old, shown, created);
    });
    return true;
}

// The write callback must set created as soon as the file exists, since the clean-up here relies
// on it.
void DirectoryHandle::PutInPlace(
    std::string_view name,
    const std::function<int(std::string_view temporary, bool& created)>& write) const {
    const std::filesystem::path path = PathOf(name);
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName(name, RandomLetters());
        bool created = false;
        const int error = write(temporary, created);
        if (error == 0) break;
        if (created) Remove(temporary);
        // Only a temporary name already taken is worth a new draw. Attempts count from 0, so 100
        // collisions are retried and the 101st throws.
        if (error == EEXIST && attempt < kTemporaryAttempts) continue;
        Fail("Nie można zapisać pliku", path, ErrnoText(error));
    }
    if (const int error = Rename(temporary, name); error != 0) {
        // The result of this removal is dropped, so the message keeps the reason the rename
        // failed.
        Remove(temporary);
        Fail("Nie można zastąpić pliku", path, ErrnoText(error));
    }
}

std::optional<DirectoryHandle::FileStamp> DirectoryHandle::StampOf(std::string_view name) const {
    Entry entry;
    // The stamp says nothing of write permission, so that question is skipped.
    if (EntryOf(name, entry, false) != 0 || entry.kind != EntryKind::file) return std::nullopt;
    SettleChanged(entry.changed, entry.modified);
    return FileStamp{entry.size, entry.modified, entry.changed, entry.identity};
}

std::optional<std::int64_t> DirectoryHandle::Modified() const {
    std::int64_t modified = 0;
    // A closed handle gives nothing without asking the system.
    if (!is_open() || OwnModified(modified) != 0) return std::nullopt;
    return modified;
}

bool DirectoryHandle::ReadWhole(std::string_view name, std::size_t limit, std::string& bytes,
                                FileStamp& stamp) const {
    bytes.clear();
    if (!NameProblem(PathOf(name)).empty()) return false;
    if (ReadRegularFile(name, limit, bytes, stamp) == 0) {
        SettleChanged(stamp.changed, stamp.modified);
        return true;
    }
    // A failed read may have left part of the file in bytes; the caller gets an empty string with
    // false, and should not use stamp then.
    bytes.clear();
    return false;
}

std::vector<std::string> DirectoryHandle::Names() const {
    std::vector<std::string> names;
    // A listing that broke off is dropped whole, so the caller cannot tell a failure from an empty
    // folder.
    if (List(names) != 0) names.clear();
    return names;
}

bool DirectoryHandle::RemoveFile(std::string_view name) const {
    Entry entry;
    if (EntryOf(name, entry) != 0 || entry.kind != EntryKind::file) return false;
    const int error = Remove(name);
    // The file went between the look and the removal, which counts as not having been there.
    if (error == ENOENT) return false;
    if (error != 0) Fail("Nie można usunąć pliku", PathOf(name), ErrnoText(error));
    return true;
}

bool DirectoryHandle::RemoveEmptyFolder(std::string_view name) const {
    Entry entry;
    if (EntryOf(name, entry) != 0 || entry.kind != EntryKind::folder) return false;
    const int error = RemoveFolderEntry(name);
    // The folder may have vanished, been filled or been swapped for something else since the look.
    // Systems report a non-empty folder as either ENOTEMPTY or EEXIST, so both mean that it stays.
    if (error == ENOENT || error == ENOTEMPTY || error == EEXIST || error == ENOTDIR) return false;
    if (error != 0) Fail("Nie można usunąć katalogu", PathOf(name), ErrnoText(error));
    return true;
}

}  // namespace rach
