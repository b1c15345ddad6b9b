// Files through the POSIX calls: mkstemp, fsync and rename make the atomic replacement;
// O_NOFOLLOW keeps pages from following links; signal handlers remove an interrupted save's
// temporary file.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/write_all_posix.h"

namespace rach {

int WriteAll(int fd, std::string_view bytes) {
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

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + PathText(path) + ": " + ErrnoText(error));
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path,
                       const char* reason) {
    throw FileError(what + " " + PathText(path) + ": " + reason);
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

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The file that the links at path lead to (path itself when it is no link).
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return current;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) Fail("Nie można odczytać dowiązania", current, ec.value());
        current = next.is_absolute() ? next : DirectoryOf(current) / next;
    }
    Fail("Nie można zapisać pliku", path, ELOOP);
}

// A temporary name of AtomicFile: the target's name, ".", six letters or digits (mkstemp).
bool IsTemporaryName(const std::string& name, const std::string& target) {
    if (name.size() != target.size() + 7 || name.compare(0, target.size(), target) != 0 ||
        name[target.size()] != '.')
        return false;
    for (std::size_t i = target.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

void PrepareFileWrites() { PrepareSignals(); }

FileStamp StampOf(const std::filesystem::path& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return {};
    return {true, static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino),
            static_cast<std::uint64_t>(file.st_size),
            static_cast<std::int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec};
}

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(FollowLinks(target)) {
    PrepareSignals();
    const std::filesystem::path directory = DirectoryOf(target_);
    std::string tempName = (directory / (target_.filename().string() + ".XXXXXX")).string();
    {
        // A signal that comes while the file is being created waits until it is registered.
        const SignalsHeld held;
        fd_ = ::mkostemp(tempName.data(), O_CLOEXEC);
        if (fd_ >= 0) RegisterTemporary(tempName);
    }
    if (fd_ < 0) Fail("Nie można utworzyć pliku tymczasowego w katalogu", directory, errno);
    temp_ = tempName;
    // A file made read-only is the user's word that it must not change; the rename would
    // replace it all the same.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ((old.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
        UnregisterTemporary();
        temp_.clear();
        Fail("Nie można zapisać pliku", target_, "plik jest tylko do odczytu");
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) {
        ::unlink(temp_.c_str());
        UnregisterTemporary();
    }
}

void AtomicFile::Write(std::string_view bytes) {
    if (const int error = WriteAll(fd_, bytes)) Fail("Nie można zapisać pliku", temp_, error);
}

void AtomicFile::Flush() {
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target_.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // The owner first: a change of owner may clear the mode's set-id bits. A user who may
        // not give files away keeps at least the group where the system allows it.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, -1, old.st_gid);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) Fail("Nie można ustawić uprawnień pliku", temp_, errno);
    if (::fsync(fd_) != 0) Fail("Nie można zapisać pliku", temp_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("Nie można zapisać pliku", temp_, errno);
}

void AtomicFile::Commit() {
    Flush();
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        Fail("Nie można zastąpić pliku", target_, errno);
    committed_ = true;
    UnregisterTemporary();
    // Make the rename itself durable; the new file is in place either way.
    const int dirFd = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::filesystem::path AtomicFile::KeepBeside(const std::string& suffix) {
    Flush();
    const std::string base = target_.string() + suffix;
    for (int n = 1;; ++n) {
        const std::filesystem::path candidate = n == 1 ? base : base + "-" + std::to_string(n);
        // link() never replaces an existing file.
        if (::link(temp_.c_str(), candidate.c_str()) == 0) {
            ::unlink(temp_.c_str());
            committed_ = true;
            UnregisterTemporary();
            return candidate;
        }
        if (errno != EEXIST) Fail("Nie można zapisać pliku", candidate, errno);
    }
}

void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path file = FollowLinks(target);
    const std::string name = file.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(DirectoryOf(file), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string(), name)) continue;
        struct stat entry {};
        if (::lstat(it->path().c_str(), &entry) == 0 && S_ISREG(entry.st_mode))
            ::unlink(it->path().c_str());
    }
}

bool IsLink(const std::filesystem::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    PrepareSignals();
    // O_NONBLOCK: a fifo without a reader is refused instead of waited for.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errno == ELOOP) Fail("Nie można utworzyć pliku", path, kSymbolicLink);
        Fail("Nie można utworzyć pliku", path, errno);
    }
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        Fail("Nie można utworzyć pliku", path, kNotARegularFile);
    }
    if (const int error = WriteAll(fd, bytes)) {
        ::close(fd);
        Fail("Nie można zapisać pliku", path, error);
    }
    if (::close(fd) != 0) Fail("Nie można zapisać pliku", path, errno);
}

}  // namespace rach
