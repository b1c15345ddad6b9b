#pragma once
// Whole-file reading and writing, and atomic replacement. Messages (what()) are UTF-8.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/clock.h"

namespace rach {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ReadStatus { ok, notFound, failed };

// The reason given for a path that is neither a regular file nor a directory.
inline constexpr const char* kNotARegularFile = "to nie jest zwykły plik";
// The reason given for a path that is a symbolic link where none may be followed.
inline constexpr const char* kSymbolicLink =
    "to dowiązanie symboliczne, którego program nie śledzi";

// Opens a regular file for reading in binary mode. notFound: nothing exists at the path.
// failed: something is there but cannot be read (a directory, a fifo or device, no permission);
// error says why. The caller closes file.
ReadStatus OpenRegularFile(const std::filesystem::path& path, std::FILE*& file, std::string& error);

// Reads the whole regular file into bytes, with OpenRegularFile's statuses (failed also for an
// I/O error while reading).
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// What identifies the file at a path and its contents' version: a save compares it with what
// was read, so a file another program replaced or changed in the meantime is not overwritten.
// FileVersion without its time of change: a link made to the file (a backup tool's, kopie/'s)
// or a changed permission changes only that, and is no other version of the contents.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // FileVersion's units
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at path (through symbolic links); exists is false when there is none.
FileStamp StampOf(const std::filesystem::path& path);

// A replacement that took place, but whose folder the system would not put on the disk: the new
// file is in the target's place, yet a power cut may still take it back. what() says so.
class UnsyncedReplacement : public FileError {
public:
    using FileError::FileError;
};

// What a commit did.
enum class CommitOutcome {
    unchanged,   // the bytes were the target's own (AtomicFile::unlessSame): nothing written
    replaced,    // the new file is in the target's place
    keptBeside,  // the target changed meanwhile: the new file lies beside it
};
struct Committed {
    CommitOutcome outcome = CommitOutcome::replaced;
    std::filesystem::path keptAs;  // keptBeside: where
};

// A file written under a temporary name beside its target and put in the target's place by
// Commit, so the target is either the complete old or the complete new file. Without Commit the
// temporary file is removed and the target is untouched, also when the program is ended by
// SIGINT, SIGTERM or SIGHUP meanwhile. A target that is a symbolic link is replaced through the
// link (the temporary file lies beside the link's target); a target that is read-only is
// refused. The new file keeps the old one's mode and, where the system allows, its owner.
// Every failure throws FileError naming the target, never the temporary file; a folder that
// cannot be synced after the rename throws UnsyncedReplacement.
//
// unlessSame: the bytes written are compared with the target's as they come, and no temporary
// file is made before the first byte that differs; when all are the target's own, the commit
// writes nothing and says unchanged.
class AtomicFile {
public:
    enum Mode { always, unlessSame };
    // Runs after the new file is flushed and checked, right before it takes the target's place
    // (a save keeps the old file as an earlier version there); what it throws stops the commit.
    using BeforeReplace = std::function<void(const std::filesystem::path& target)>;

    explicit AtomicFile(const std::filesystem::path& target, Mode mode = always);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The file that Commit replaces: the target, or the file its links lead to.
    const std::filesystem::path& target() const { return target_; }

    void Write(std::string_view bytes);
    // Flushes the data to the disk, keeps the old file's permissions and renames over target.
    CommitOutcome Commit(const BeforeReplace& beforeReplace = {});
    // As Commit, but only while the target is still the file of expected, compared after the
    // flush and right before the rename, so a change made by another program during a slow flush
    // is not overwritten. When it changed, the new file is kept beside it as KeepBeside(suffix)
    // does (beforeReplace is not run).
    Committed CommitUnlessChanged(const FileStamp& expected, const std::string& suffix,
                                  const BeforeReplace& beforeReplace = {});
    // For BeforeReplace only (the new file is flushed): gives the new file a second name at
    // other as well, put in place of what is there (a link there is replaced, not followed);
    // where the file system has no second names, a copy of its bytes. Throws FileError.
    void AlsoAs(const std::filesystem::path& other) const;
    // Flushes the data and keeps it beside the target under a name not yet used (the target's
    // name followed by suffix, then "-2", "-3", ...), never over an existing file, leaving the
    // target as it is; returns that name.
    std::filesystem::path KeepBeside(const std::string& suffix);

private:
    // The temporary file, made when the first byte that must be written comes.
    void StartTemporary();
    // unlessSame: the bytes so far were the target's; from here on they are written.
    void StopComparing();
    void Flush();
    void Replace(const BeforeReplace& beforeReplace);
    [[noreturn]] void Fail(const std::string& what, int error) const;

    std::filesystem::path named_;   // as the caller named it, for messages
    std::filesystem::path target_;  // where its links lead
    std::filesystem::path temp_;
    std::intptr_t file_ = -1;
    std::uint64_t written_ = 0;
    bool done_ = false;
    std::unique_ptr<class SameBytesCheck> same_;  // while unlessSame compares
};

// Tells whether the bytes given piece by piece, in order, are exactly a file's bytes, reading
// the file as they come. A file that is missing or cannot be read matches nothing.
class SameBytesCheck {
public:
    explicit SameBytesCheck(const std::filesystem::path& path);
    ~SameBytesCheck();
    SameBytesCheck(const SameBytesCheck&) = delete;
    SameBytesCheck& operator=(const SameBytesCheck&) = delete;

    // False from the first piece that differs on (nothing more is read then).
    bool Next(std::string_view bytes);
    // Whether every byte given was the file's and the file holds no more.
    bool Same();
    // How many bytes given were the file's (all of them while Next said true).
    std::uint64_t matched() const { return matched_; }
    // Gives the file's first matched() bytes to sink, in pieces.
    void CopyMatched(const std::function<void(std::string_view)>& sink);

private:
    std::FILE* file_ = nullptr;
    bool same_ = false;
    std::uint64_t matched_ = 0;
    std::string buffer_;
};

// The local time of the file's last change (through links); nothing when it cannot be told.
std::optional<LocalTime> ModifiedLocalTime(const std::filesystem::path& path);

// Removes the temporary files of AtomicFile(target) that earlier runs left behind (a process
// killed by SIGKILL or a power cut cannot remove its own): only regular files beside the file
// that target's links lead to, named exactly as TemporaryName names them. Only the holder of the
// database's lock may call it, as it would remove the temporary file of a save running at the
// same time.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

// Whether path itself is a symbolic link (on Windows any reparse point: a junction too), which
// a site must not follow.
bool IsLink(const std::filesystem::path& path);

// The program's own files in a user's folder begin so (the recovery file, the folder's date
// order, a site's state, the upload states): hidden where a system hides files by a mark rather
// than by a leading dot (Windows), a replacement as much as the first file.
inline constexpr std::string_view kOwnFilePrefix = ".rachowniki-";

// The temporary files of the program: "." + the name of the file they will replace +
// ".rachowniki-tmp-" + six letters or digits. Hidden and marked, so no person names a file so;
// only names of exactly this form are ever removed as leftovers.
inline constexpr std::string_view kTemporaryMarker = ".rachowniki-tmp-";
inline constexpr std::size_t kTemporaryRandomLength = 6;
// The temporary name for fileName (a bare name, no directory) with the given six letters or
// digits.
std::string TemporaryName(std::string_view fileName, std::string_view random);
// The form TemporaryName makes, with random left as "XXXXXX" (for mkstemp).
std::string TemporaryPattern(std::string_view fileName);
// Whether entry (a bare name) is a temporary file of fileName, exactly of TemporaryName's form.
bool IsTemporaryNameOf(std::string_view entry, std::string_view fileName);

// The reason of a failed system call, in Polish for every reason the program can meet (one
// table for every system), the system's own text only for the rest.
std::string ErrnoText(int error);
// The same for an error code of the standard library (std::filesystem).
std::string ErrorCodeText(const std::error_code& error);

// Runs start, which starts threads, so that those threads never take the signals that end the
// program (SIGINT, SIGTERM, SIGHUP where the system has them): they come to the calling thread,
// whose temporary files their handler removes.
void StartThreadsWithoutEndingSignals(const std::function<void()>& start);

// fopen of this system (wide paths where the system needs them); null with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace rach
