// The steps of files through the POSIX calls (open with O_EXCL, fsync, rename, link); O_NOFOLLOW
// keeps pages from following links; signal handlers remove an interrupted save's temporary file.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/file_io.h"
#include "platform/file_steps.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// Writes every byte, going on after short writes and interruptions; 0 or the errno.
int WriteEveryByte(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The temporary file of the save in progress, for the signal handler: a fixed buffer, since a
// handler may not allocate. One save runs at a time.
char g_temporaryPath[4096];
volatile std::sig_atomic_t g_temporaryRegistered = 0;

void RegisterTemporary(const std::string& text) {
    if (text.size() >= sizeof g_temporaryPath) return;  // the next save removes it instead
    std::memcpy(g_temporaryPath, text.c_str(), text.size() + 1);
    g_temporaryRegistered = 1;
}

void UnregisterTemporary() { g_temporaryRegistered = 0; }

// Holds back the signals that end a program while it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
        ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

extern "C" void RemoveTemporaryAndEnd(int signal) {
    // unlink and raise are async-signal-safe; SA_RESETHAND has restored the default action, so
    // the raised signal ends the process as it would have without this handler.
    if (g_temporaryRegistered) ::unlink(g_temporaryPath);
    ::raise(signal);
}

// Once per process: a write past the file-size limit fails with EFBIG and its reason instead
// of killing the program, and the usual ways of ending a program remove the temporary file.
// Signals the program handles itself are left alone.
void PrepareSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO))
            ::signal(SIGXFSZ, SIG_IGN);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_handler = &RemoveTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace

void StartThreadsWithoutEndingSignals(const std::function<void()>& start) {
    const SignalsHeld held;  // inherited by every thread started meanwhile
    start();
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::optional<LocalTime> ModifiedLocalTime(const std::filesystem::path& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return std::nullopt;
    std::tm local{};
    if (::localtime_r(&file.st_mtim.tv_sec, &local) == nullptr) return std::nullopt;
    return LocalTime{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec > 59 ? 59 : local.tm_sec};
}

bool IsLink(const std::filesystem::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

namespace file_steps {

namespace {

int Fd(OpenedFile file) { return static_cast<int>(file.handle); }

}  // namespace

// The leading dot of the program's own files hides them here.
int CreateTemporary(const std::filesystem::path& path, OpenedFile& file, bool /*hidden*/) {
    PrepareSignals();
    // A signal that comes while the file is being created waits until it is registered.
    const SignalsHeld held;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    RegisterTemporary(path.string());
    file.handle = fd;
    return 0;
}

void ForgetTemporary() { UnregisterTemporary(); }

void PrepareForWriting() { PrepareSignals(); }

int WriteAll(OpenedFile file, std::string_view bytes) { return WriteEveryByte(Fd(file), bytes); }

void StartWriteBack(OpenedFile file, std::uint64_t offset, std::uint64_t size) {
#ifdef SYNC_FILE_RANGE_WRITE
    (void)::sync_file_range(Fd(file), static_cast<off_t>(offset), static_cast<off_t>(size),
                            SYNC_FILE_RANGE_WRITE);
#else
    (void)file, (void)offset, (void)size;
#endif
}

int CopyPermissions(OpenedFile file, const std::filesystem::path& model) {
    struct stat old {};
    mode_t mode = 0;
    if (::stat(model.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // The owner first: a change of owner may clear the mode's set-id bits. A user who may
        // not give files away keeps at least the group where the system allows it.
        if (::fchown(Fd(file), old.st_uid, old.st_gid) != 0)
            (void)::fchown(Fd(file), static_cast<uid_t>(-1), old.st_gid);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::fchmod(Fd(file), mode) == 0 ? 0 : errno;
}

int FlushAndClose(OpenedFile& file) {
    const int fd = Fd(file);
    file.handle = -1;
    const int flushed = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return flushed ? flushed : closed;
}

void CloseQuietly(OpenedFile& file) {
    ::close(Fd(file));
    file.handle = -1;
}

int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link() never replaces an existing file; the temporary name goes once the file has two.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int RemoveFile(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Some file systems cannot sync a folder at all; the rename is then as safe as they make it.
    const int synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(fd);
    return synced;
}

int ResolveLinks(const std::filesystem::path& path, std::filesystem::path& resolved) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            resolved = current;
            return 0;
        }
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) return ErrnoOf(ec);
        const std::filesystem::path directory =
            current.has_parent_path() ? current.parent_path() : std::filesystem::path(".");
        current = next.is_absolute() ? next : directory / next;
    }
    return ELOOP;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat file {};
    return ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
           ((file.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

bool IsPlainFile(const std::filesystem::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

int KindOf(const std::filesystem::path& path, Kind& kind) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) {
        if (errno != ENOENT) return errno;
        kind = Kind::missing;
        return 0;
    }
    kind = S_ISREG(file.st_mode)   ? Kind::regular
           : S_ISDIR(file.st_mode) ? Kind::directory
                                   : Kind::other;
    return 0;
}

int ListNames(const std::filesystem::path& directory, std::vector<std::filesystem::path>& names) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().filename());
    return ec ? ErrnoOf(ec) : 0;
}

int ErrnoOf(const std::error_code& error) { return error.value(); }

}  // namespace file_steps

}  // namespace rach
