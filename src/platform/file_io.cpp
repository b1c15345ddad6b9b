/*
 * Replaces a file as a whole, reads one as a whole, and turns error numbers into Polish messages.
 * An AtomicFile finds where the target's links lead, then either opens a temporary file at once
 * or, with unlessSame, hands each piece to a SameBytesCheck until one differs; StopComparing then
 * makes the temporary file and copies the matched bytes into it. A commit runs Flush and then
 * Replace, while KeepBeside renames to an unused name instead. Between these steps same_, file_,
 * temp_ and done_ hold the state, and tell the destructor what is still to be closed or removed.
 * Writing, renaming and syncing go through file_steps, whose error numbers become FileError texts
 * here.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

#include "platform/file_steps.h"
#include "platform/file_version.h"
#include "platform/path_text.h"

namespace rach {

std::string ErrnoText(int error) {
    switch (error) {
        case ENOENT: return "nie ma takiego pliku ani katalogu";
        case EACCES:
        case EPERM: return "brak dostępu";
        case ENOSPC: return "brak miejsca na dysku";
#ifdef EDQUOT
        // Not every system defines EDQUOT, so the case is compiled only where it exists.
        case EDQUOT: return "przekroczono przydział miejsca na dysku";
#endif
        case EROFS: return "system plików jest tylko do odczytu";
        case EISDIR: return "to jest katalog";
        case ENOTDIR: return "to nie jest katalog";
        case EMLINK: return "za dużo dowiązań";
        case ELOOP: return "za dużo dowiązań symbolicznych po drodze";
        case EFBIG: return "plik jest za duży";
        case ENAMETOOLONG: return "nazwa jest za długa";
        case EBUSY: return "zasób jest zajęty";
        case ETXTBSY: return "plik jest używany przez inny program";
        case EEXIST: return "plik już istnieje";
        case ENOTEMPTY: return "katalog nie jest pusty";
        case EIO: return "błąd odczytu lub zapisu urządzenia";
        case ENOMEM: return "zabrakło pamięci";
        case EMFILE:
        case ENFILE: return "otwarto za dużo plików";
        case EINVAL: return "nieprawidłowa nazwa";
        case EXDEV: return "plik leży na innym dysku";
        case EBADF: return "plik nie jest otwarty";
        case EPIPE: return "odbiorca danych zakończył pracę";
        case EINTR: return "przerwano działanie systemu";
        case EAGAIN: return "zasób jest chwilowo niedostępny";
        default: return std::generic_category().message(error);
    }
}

std::string ErrorCodeText(const std::error_code& error) {
    return ErrnoText(file_steps::ErrnoOf(error));
}

namespace {

// A bare name such as "stat.dat" has an empty parent path, which cannot be opened or listed as a
// folder; "." stands for it.
std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Six letters or digits that no other save of this process or another is likely to pick.
std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The generator is shared by the whole process and changes with every draw, so the lock must
    // cover the whole loop below.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    // Both ends are inclusive: 62 characters and the closing null make sizeof 63, so the last
    // index is 61 and the null is never picked.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(kTemporaryRandomLength, 'X');
    for (char& c : letters) c = kLetters[pick(random)];
    return letters;
}

[[noreturn]] void FailAt(const std::string& what, const std::filesystem::path& path,
                         const std::string& reason) {
    throw FileError(what + " " + PathForMessage(path) + ": " + reason);
}

// The temporary file must lie beside the file that is really replaced, or the rename would put a
// plain file where the link was. A path with nothing at it is no failure on POSIX: it comes back
// as it is, so a new file can be made.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::filesystem::path resolved;
    if (const int error = file_steps::ResolveLinks(path, resolved))
        FailAt("Nie można odczytać dowiązania", path, ErrnoText(error));
    return resolved;
}

}  // namespace

FileStamp StampOf(const std::filesystem::path& path) {
    const FileVersion version = VersionOf(path);
    return {version.exists, version.device, version.index, version.size, version.modified};
}

AtomicFile::AtomicFile(const std::filesystem::path& target, Mode mode)
    : named_(target), target_(Resolved(target)) {
    // While comparing, file_ stays -1 and temp_ empty, so an object dropped before the first
    // difference leaves nothing to remove.
    if (mode == unlessSame)
        same_ = std::make_unique<SameBytesCheck>(target_);
    else
        StartTemporary();
}

// Runs from the constructor (always) or from StopComparing (unlessSame). On success file_ and
// temp_ are both set; on failure it throws with neither left behind.
void AtomicFile::StartTemporary() {
    const std::filesystem::path directory = DirectoryOf(target_);
    const std::string name = PathText(target_.filename());
    // Starting at EEXIST lets the loop run its first round. Only a name already taken is worth
    // another try with new letters; success or any other error ends the loop at once.
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::filesystem::path candidate =
            directory / PathFromUtf8(TemporaryName(name, RandomLetters()));
        file_steps::OpenedFile file;
        error = file_steps::CreateTemporary(candidate, file, name.starts_with(kOwnFilePrefix));
        if (error == 0) {
            temp_ = candidate;
            file_ = file.handle;
        }
    }
    if (error != 0)
        FailAt("Nie można utworzyć pliku tymczasowego w katalogu", directory, ErrnoText(error));
    // A file made read-only is the user's word that it must not change; the rename would
    // replace it all the same. (Asked after the folder: where nothing may be written at all,
    // that is the reason to give.)
    if (file_steps::IsReadOnlyFile(target_)) {
        // Cleaned up here because a constructor that throws never gets its destructor run. When
        // StopComparing is the caller the destructor does run, so file_ and temp_ are reset to
        // keep it from closing and removing a second time.
        file_steps::OpenedFile file{file_};
        file_steps::CloseQuietly(file);
        file_ = -1;
        file_steps::RemoveFile(temp_);
        file_steps::ForgetTemporary();
        temp_.clear();
        FailAt("Nie można zapisać pliku", named_, "plik jest tylko do odczytu");
    }
}

void AtomicFile::StopComparing() {
    // same_ must be empty before CopyMatched runs: its sink calls Write, which would otherwise
    // compare the bytes again instead of writing them. The local pointer keeps the check, and its
    // open file, alive until the copy is done.
    const std::unique_ptr<SameBytesCheck> same = std::move(same_);
    StartTemporary();
    // The bytes that were the target's own are the new file's first ones too.
    same->CopyMatched([this](std::string_view bytes) { Write(bytes); });
}

AtomicFile::~AtomicFile() {
    file_steps::OpenedFile file{file_};
    if (file.open()) file_steps::CloseQuietly(file);
    // done_ is set once temp_ has been renamed away or was never needed; a commit that threw
    // before that leaves it false, and the temporary file goes here.
    if (!done_ && !temp_.empty()) {
        file_steps::RemoveFile(temp_);
        file_steps::ForgetTemporary();
    }
}

void AtomicFile::Fail(const std::string& what, int error) const {
    FailAt(what, named_, ErrnoText(error));
}

void AtomicFile::Write(std::string_view bytes) {
    // The piece that differs is not counted as matched, so it is written whole below. With pieces
    // of 100 bytes and a difference in the third, StopComparing writes the first 200 bytes and
    // this call goes on with the third at offset 200.
    if (same_) {
        if (same_->Next(bytes)) return;
        StopComparing();
    }
    const file_steps::OpenedFile file{file_};
    if (const int error = file_steps::WriteAll(file, bytes)) Fail("Nie można zapisać pliku", error);
    // Every byte is flushed before the rename anyway: sent to the disk now, while the next piece
    // is made, they leave the flush only the last ones to wait for.
    file_steps::StartWriteBack(file, written_, bytes.size());
    // Also the offset of the next piece for StartWriteBack, which holds because pieces are only
    // ever appended.
    written_ += bytes.size();
}

// Ends the writing: afterwards file_ is -1 and no further Write may come. Permissions are set
// through the still open handle, so the file has them before it takes the target's name.
void AtomicFile::Flush() {
    file_steps::OpenedFile file{file_};
    if (const int error = file_steps::CopyPermissions(file, target_))
        Fail("Nie można ustawić uprawnień pliku", error);
    const int error = file_steps::FlushAndClose(file);
    // FlushAndClose gives up the handle even when it fails, so it is forgotten before the error is
    // thrown; the destructor would otherwise close it again.
    file_ = -1;
    if (error != 0) Fail("Nie można zapisać pliku", error);
}

void AtomicFile::Replace(const BeforeReplace& beforeReplace) {
    // The old file is still at target_ and the new one complete at temp_. If the callback throws,
    // done_ is still false and the destructor removes the temporary file.
    if (beforeReplace) beforeReplace(target_);
    if (const int error = file_steps::RenameReplacing(temp_, target_))
        Fail("Nie można zastąpić pliku", error);
    // Set right after the rename, before the folder sync can throw: temp_ no longer names anything
    // of this save, and the new file is in place whatever the sync says.
    done_ = true;
    file_steps::ForgetTemporary();
    if (const int error = file_steps::SyncDirectory(DirectoryOf(target_))) {
        throw UnsyncedReplacement(
            "Plik " + PathForMessage(named_) +
            " zapisano, ale system nie potwierdził zapisania zmiany w folderze " +
            PathForMessage(DirectoryOf(target_)) + " na dysku (" + ErrnoText(error) +
            "): nowy plik jest na miejscu, lecz może nie przetrwać nagłej utraty zasilania");
    }
}

CommitOutcome AtomicFile::Commit(const BeforeReplace& beforeReplace) {
    if (same_) {
        // Matching pieces alone are not enough. If 8 bytes were given and the target holds 10,
        // each Next said true but Same says false, and the shorter file is written after all. With
        // a missing target Same is false even when nothing was given, so an empty file is still
        // created.
        if (same_->Same()) {
            same_.reset();
            done_ = true;
            return CommitOutcome::unchanged;
        }
        StopComparing();
    }
    Flush();
    Replace(beforeReplace);
    return CommitOutcome::replaced;
}

Committed AtomicFile::CommitUnlessChanged(const FileStamp& expected, const std::string& suffix,
                                          const BeforeReplace& beforeReplace) {
    if (same_) {
        // expected is not consulted here: the target already holds exactly these bytes, whoever
        // wrote them, so there is nothing to overwrite or keep beside.
        if (same_->Same()) {
            same_.reset();
            done_ = true;
            return {CommitOutcome::unchanged, {}};
        }
        StopComparing();
    }
    Flush();
    // The flush may take seconds (a USB stick): only now is the comparison worth anything.
    if (StampOf(target_) != expected) return {CommitOutcome::keptBeside, KeepBeside(suffix)};
    Replace(beforeReplace);
    return {CommitOutcome::replaced, {}};
}

void AtomicFile::AlsoAs(const std::filesystem::path& other) const {
    // A hard link cannot be made over an existing name, so the second name is first made under a
    // temporary one in other's folder and then renamed over other.
    const std::filesystem::path name =
        DirectoryOf(other) /
        PathFromUtf8(TemporaryName(PathText(other.filename()), RandomLetters()));
    std::error_code linkError;
    std::filesystem::create_hard_link(temp_, name, linkError);
    if (!linkError) {
        if (const int error = file_steps::RenameReplacing(name, other)) {
            // The extra name is not temp_, so the destructor would not remove it.
            file_steps::RemoveFile(name);
            FailAt("Nie można zapisać pliku", other, ErrnoText(error));
        }
        return;
    }
    // The copy's own replacement would write through a link; a second name never does.
    if (IsLink(other)) FailAt("Nie można zapisać pliku", other, kSymbolicLink);
    std::string bytes;
    std::string error;
    // Reading by name gives the complete contents only because Flush has already written and
    // closed the file.
    if (ReadWholeFile(temp_, bytes, error) != ReadStatus::ok)
        FailAt("Nie można zapisać pliku", other, error);
    AtomicFile copy(other);
    copy.Write(bytes);
    copy.Commit();
}

std::filesystem::path AtomicFile::KeepBeside(const std::string& suffix) {
    // Needed even when every byte matched so far: the caller wants a separate file, so the matched
    // bytes have to be written out first.
    if (same_) StopComparing();
    if (file_ != -1) Flush();
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = target_;
        // With the suffix "-new" the names tried are target-new, target-new-2, target-new-3 and so
        // on. Only EEXIST moves on to the next; any other error throws, and the destructor removes
        // the temporary file.
        candidate += PathFromUtf8(n == 1 ? suffix : suffix + "-" + std::to_string(n));
        // Never over an existing file: it may be what an earlier save kept.
        const int error = file_steps::RenameWithoutReplacing(temp_, candidate);
        if (error == 0) {
            done_ = true;
            file_steps::ForgetTemporary();
            return candidate;
        }
        if (error != EEXIST) FailAt("Nie można zapisać pliku", candidate, ErrnoText(error));
    }
}

SameBytesCheck::SameBytesCheck(const std::filesystem::path& path) {
    std::string error;
    // When the file cannot be opened, file_ is null and same_ false. Next and Same test same_
    // first, and so never touch the null stream.
    same_ = OpenRegularFile(path, file_, error) == ReadStatus::ok;
    // Read in the pieces asked for, without a second copy through the stream's own buffer.
    if (file_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

SameBytesCheck::~SameBytesCheck() {
    if (file_) std::fclose(file_);
}

// A piece counts as matched only as a whole. A file that ends within the piece gives a short read,
// which is a difference too; an empty piece matches without reading anything.
bool SameBytesCheck::Next(std::string_view bytes) {
    if (!same_) return false;
    if (buffer_.size() < bytes.size()) buffer_.resize(bytes.size());
    const std::size_t read = std::fread(buffer_.data(), 1, bytes.size(), file_);
    same_ = read == bytes.size() && std::memcmp(buffer_.data(), bytes.data(), read) == 0;
    if (same_) matched_ += bytes.size();
    return same_;
}

bool SameBytesCheck::Same() {
    if (!same_) return false;
    // One more byte would be one the bytes given do not have.
    same_ = std::fgetc(file_) == EOF && !std::ferror(file_);
    return same_;
}

void SameBytesCheck::CopyMatched(const std::function<void(std::string_view)>& sink) {
    // Also covers a file that was never opened: nothing can have matched, so the null file_ is not
    // used.
    if (matched_ == 0) return;
    if (std::fseek(file_, 0, SEEK_SET) != 0)
        throw FileError("Nie można ponownie odczytać pliku: " + ErrnoText(errno ? errno : EIO));
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    buffer_.resize(kPiece);
    for (std::uint64_t left = matched_; left > 0;) {
        // The smaller value is taken in 64 bits before the cast, so a large count is not cut off
        // where size_t is narrower. With 2.5 MiB matched the pieces are 1, 1 and 0.5 MiB.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
        const std::size_t read = std::fread(buffer_.data(), 1, wanted, file_);
        if (read != wanted)
            throw FileError("Nie można ponownie odczytać pliku: " +
                            ErrnoText(std::ferror(file_) && errno ? errno : EIO));
        sink(std::string_view(buffer_.data(), read));
        left -= read;
    }
}

void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
    // Links are followed as AtomicFile follows them, so the folder and name searched are those its
    // temporary files were made with.
    const std::filesystem::path file = Resolved(target);
    const std::string name = PathText(file.filename());
    std::vector<std::filesystem::path> entries;
    if (file_steps::ListNames(DirectoryOf(file), entries) != 0) return;  // the save says why
    for (const std::filesystem::path& entry : entries) {
        if (!IsTemporaryNameOf(PathText(entry), name)) continue;
        const std::filesystem::path path = DirectoryOf(file) / entry;
        // The name alone does not decide: a folder or, on POSIX, a symbolic link with a matching
        // name is left alone. A failed removal is ignored, since the leftover does not hinder a
        // save under other random letters.
        if (file_steps::IsPlainFile(path)) file_steps::RemoveFile(path);
    }
}

// For "stat.dat" and "aB3xY9" this gives ".stat.dat.rachowniki-tmp-aB3xY9".
std::string TemporaryName(std::string_view fileName, std::string_view random) {
    std::string name;
    name.reserve(1 + fileName.size() + kTemporaryMarker.size() + random.size());
    name += '.';
    name += fileName;
    name += kTemporaryMarker;
    name += random;
    return name;
}

std::string TemporaryPattern(std::string_view fileName) {
    return TemporaryName(fileName, std::string(kTemporaryRandomLength, 'X'));
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view fileName) {
    const std::size_t prefix = 1 + fileName.size() + kTemporaryMarker.size();
    // The length is tested first, which keeps entry[0] and both substr calls within the name. For
    // "stat.dat" the prefix is 1 + 8 + 16 = 25, so only names of 31 bytes go further.
    if (entry.size() != prefix + kTemporaryRandomLength || entry[0] != '.' ||
        entry.substr(1, fileName.size()) != fileName ||
        entry.substr(1 + fileName.size(), kTemporaryMarker.size()) != kTemporaryMarker)
        return false;
    // Plain ASCII ranges, the same 62 characters RandomLetters draws from, whatever the locale.
    const auto isLetterOrDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                       isLetterOrDigit);
}

ReadStatus OpenRegularFile(const std::filesystem::path& path, std::FILE*& file,
                           std::string& error) {
    // Null on every return but ok, so a caller closes the file only after ok. On notFound error is
    // left as it was.
    file = nullptr;
    file_steps::Kind kind = file_steps::Kind::missing;
    if (const int e = file_steps::KindOf(path, kind)) {
        error = ErrnoText(e);
        return ReadStatus::failed;
    }
    if (kind == file_steps::Kind::missing) return ReadStatus::notFound;
    if (kind == file_steps::Kind::directory) {
        error = ErrnoText(EISDIR);
        return ReadStatus::failed;
    }
    // A fifo or a device would block the reader or never end.
    if (kind != file_steps::Kind::regular) {
        error = kNotARegularFile;
        return ReadStatus::failed;
    }
    file = OpenFile(path, "rb");
    if (!file) {
        const int e = errno;
        // The file was there when its kind was asked but may have been removed since; that is
        // still notFound, not a failure.
        if (e == ENOENT) return ReadStatus::notFound;
        error = ErrnoText(e);
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                         std::string& error) {
    std::FILE* file = nullptr;
    if (const ReadStatus opened = OpenRegularFile(path, file, error); opened != ReadStatus::ok)
        return opened;
    // Read into a buffer of the file's size, then on in case the file grew meanwhile.
    const FileStamp stamp = StampOf(path);
    // The extra byte lets the first fread come back short at the end of an unchanged file: 100
    // bytes into a buffer of 101 ends the loop without doubling. It also keeps the buffer from
    // being empty for an empty file, where doubling 0 would never end. Without a stamp it starts
    // at 64 KiB.
    bytes.assign(stamp.exists ? static_cast<std::size_t>(stamp.size) + 1 : std::size_t{1} << 16,
                 '\0');
    std::size_t filled = 0;
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        // A short count means the end or an error, told apart by ferror below. A full buffer says
        // nothing yet, so it is doubled and reading goes on.
        if (filled < bytes.size()) break;
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(filled);
    const bool failed = std::ferror(file) != 0;
    // Both the stream's error mark and errno are taken before fclose, which ends the stream and
    // may change errno.
    const int e = errno;
    std::fclose(file);
    if (failed) {
        error = ErrnoText(e ? e : EIO);
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

}  // namespace rach
