#pragma once
// Folders held open while files are written into them. A folder below a held one is opened
// through it, one level at a time and never through a symbolic link (on Windows any reparse
// point), and files are created, replaced and removed in the held folder itself: a folder on
// the way that is swapped for a link meanwhile cannot lead a write anywhere else. (POSIX: each
// folder is a descriptor, its files are reached with openat, renameat and unlinkat. Windows:
// each folder is a handle that lets no one rename or remove it while it is held, opened without
// following reparse points.)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rach {

// The reason given for a file that has other names too (hard links): replacing it would part it
// from them, and writing into it would change a file outside the folder.
inline constexpr const char* kHardLinked =
    "plik ma też inne nazwy (dowiązania twarde), więc program go nie zastępuje; usuń go, a "
    "program utworzy go od nowa";

class DirectoryHandle {
public:
    DirectoryHandle() = default;
    ~DirectoryHandle();
    DirectoryHandle(DirectoryHandle&& other) noexcept;
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    // The folder at path, through links (the start directory is where the user put it). 0 or
    // the reason, an errno value.
    static int Open(const std::filesystem::path& path, DirectoryHandle& folder);

    // The folder name (one part, UTF-8) inside this one. 0 or the reason: ELOOP when name is a
    // symbolic link or another reparse point, which is never followed; ENOTDIR when it is
    // something else.
    int OpenFolder(std::string_view name, DirectoryHandle& folder) const;
    // As OpenFolder, after making the folder when nothing is at name; EEXIST when something
    // other than a folder (nor a link) is there.
    int CreateFolder(std::string_view name, DirectoryHandle& folder) const;
    // The reason of an error of OpenFolder or CreateFolder at name, as text for messages.
    std::string ReasonOf(std::string_view name, int error) const;

    // Puts bytes in the file name of this folder whole: written to a temporary file beside it
    // and renamed over it, so the file is always the complete old or the complete new one, and
    // a failure removes the temporary file. A regular file that holds bytes already is left as
    // it is (its time of change too); returns whether the file was written. A link, a folder or
    // another kind of entry at name is refused, and so is a file to be changed that has other
    // hard links or is read-only. Every failure throws FileError naming the file. With
    // folderNew (a folder the caller made and put nothing else in), the file is made at name
    // itself, with no temporary file (one that came there meanwhile is replaced as above); a
    // failure removes it.
    bool ReplaceFile(std::string_view name, std::string_view bytes, bool folderNew = false) const;

    // Which file a name leads to: its device (volume) and its number there, and its time of
    // last modification. A copy, even one that keeps the times, is another file; a file put
    // back by hand has another modification time.
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t index = 0;
        std::int64_t modified = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    // What tells whether a regular file changed without reading it: its size, its time of last
    // modification, which tools can set back (touch -r, cp -p, archives), and its time of last
    // change, which they cannot (the modification time where a system keeps none). Times are in
    // the system's own units, comparable between files of one volume.
    struct FileStamp {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        FileIdentity identity;
    };
    // Whether the file of stamp is the very one whose bytes named itself as named, untouched
    // since they were written: the same file with the same modification time, changed no later
    // than the little its own writing and renaming take after it.
    static bool NamesItself(const FileStamp& stamp, const FileIdentity& named);

    // A file whose bytes name the file they are in (bytesFor(its identity) gives them), put in
    // place like ReplaceFile: the new file is made, its identity asked, the bytes written, its
    // modification time set back to the moment it was made (so that the identity holds), then
    // it is renamed over name. A file at name that holds bytesFor(its own identity) and that
    // NamesItself is left as it is; returns whether the file was written. A hidden file gets
    // the system's hidden mark where it has one (Windows); elsewhere its name's dot hides it.
    enum class Shown { plainly, hidden };
    bool ReplaceSelfNamingFile(std::string_view name,
                               const std::function<std::string(const FileIdentity&)>& bytesFor,
                               Shown shown) const;
    // The stamp of the regular file name; nothing when no regular file is there (a link is not
    // followed) or it cannot be asked.
    std::optional<FileStamp> StampOf(std::string_view name) const;
    // The whole regular file name (never through a link) and its stamp as read; false when it
    // cannot be read or is longer than limit bytes.
    bool ReadWhole(std::string_view name, std::size_t limit, std::string& bytes,
                   FileStamp& stamp) const;

    // The time of last change of this folder itself (an entry added, removed or renamed; not a
    // file written in place), in the units of FileStamp; nothing when it cannot be asked.
    std::optional<std::int64_t> Modified() const;

    // The names of the entries of this folder ("." and ".." left out); empty when they cannot
    // be listed.
    std::vector<std::string> Names() const;
    // Removes the regular file name of this folder; anything else there stays. Whether there was
    // one; a file that cannot be removed throws FileError naming it.
    bool RemoveFile(std::string_view name) const;
    // Removes the folder name of this folder when it is empty (a link there is not a folder);
    // whether it went. A folder that is empty but cannot be removed throws FileError naming it.
    bool RemoveEmptyFolder(std::string_view name) const;

    // The folder's path, for messages (and on Windows for the calls, with the folders on the
    // way held).
    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return native_ != kClosed; }

private:
    static constexpr std::intptr_t kClosed = -1;  // also Windows' INVALID_HANDLE_VALUE

    // What lies at a name of the folder, its links not followed.
    enum class EntryKind { none, file, folder, link, other };
    struct Entry {
        EntryKind kind = EntryKind::none;
        std::uint64_t size = 0;
        std::uint64_t links = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        FileIdentity identity;
        std::uint32_t permissions = 0;  // POSIX mode bits; 0 where the system has none
        bool writable = true;
    };

    std::filesystem::path PathOf(std::string_view name) const;
    // Takes over an open folder of the system.
    void Adopt(std::intptr_t native, std::filesystem::path path);

    // The calls of each system (directory_handle_posix.cpp, directory_handle_win32.cpp); errors
    // are errno values.
    // Why the system cannot take path as a name of its own; empty when it can.
    static std::string NameProblem(const std::filesystem::path& path);
    int MakeFolder(std::string_view name) const;
    int OpenFolderNoFollow(std::string_view name, DirectoryHandle& folder) const;
    // ENOENT when nothing is at name. Whether a file may be written is asked only with
    // askWritable (else it reads as writable).
    int EntryOf(std::string_view name, Entry& entry, bool askWritable = true) const;
    int OwnModified(std::int64_t& modified) const;
    int ReadRegularFile(std::string_view name, std::size_t limit, std::string& bytes,
                        FileStamp& stamp) const;
    // Whether the regular file name holds exactly bytes (false also when it cannot be read).
    bool Holds(std::string_view name, std::string_view bytes) const;
    // Creates name where nothing is (never through a link), writes bytes and closes it; the
    // file gets old's permissions when old is a file. created tells whether the file was made,
    // so that a failure after that can remove it.
    int WriteNewFile(std::string_view name, std::string_view bytes, const Entry& old,
                     bool& created) const;
    // As WriteNewFile with the bytes of bytesFor the new file's identity; its modification time
    // is then set back to the one that identity names.
    int WriteNewSelfNamingFile(std::string_view name,
                               const std::function<std::string(const FileIdentity&)>& bytesFor,
                               const Entry& old, Shown shown, bool& created) const;
    // The units of the times of FileStamp in a second.
    static std::int64_t TicksPerSecond();
    // What is at name, to be replaced (nothing looked for with folderNew); a name the system
    // cannot take or cannot tell throws FileError.
    Entry EntryToReplace(std::string_view name, bool folderNew) const;
    // Throws FileError naming the file when old is not a file that may be replaced.
    void RefuseUnlessReplaceable(std::string_view name, const Entry& old) const;
    // Writes a new file beside name with write (WriteNewFile or WriteNewSelfNamingFile) and
    // renames it over name; a failure removes it and throws FileError naming the file.
    void PutInPlace(
        std::string_view name,
        const std::function<int(std::string_view temporary, bool& created)>& write) const;
    int Rename(std::string_view from, std::string_view to) const;
    int Remove(std::string_view name) const;
    int RemoveFolderEntry(std::string_view name) const;
    int List(std::vector<std::string>& names) const;
    void Close();

    std::intptr_t native_ = kClosed;
    std::filesystem::path path_;
};

}  // namespace rach
