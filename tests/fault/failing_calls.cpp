/*
 * Puts three C functions in front of the library's. Each asks process-wide atomics whether to set
 * errno and return -1 or to pass the call on. A CallFails object fills those atomics, so a second
 * one overwrites the first, and the end of either stops the failures.
 */
#include "failing_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace rach::fault {
namespace {

std::atomic<FailingCall> g_failing{FailingCall::none};
std::atomic<int> g_error{0};
// Counts down past zero: from 2, fetch_sub returns 2, 1, 0, so the third call is the first to
// fail.
std::atomic<int> g_passing{0};

// Whether this call of the failing kind fails (the first passing ones do not).
bool FailsNow(FailingCall call) { return g_failing == call && g_passing.fetch_sub(1) <= 0; }

template <typename Function>
Function Real(const char* name) {
    // RTLD_NEXT skips this program's own definition; finding that one again would recurse without
    // end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

CallFails::CallFails(FailingCall call, int error, int passing) {
    g_error = error;
    g_passing = passing;
    g_failing = call;
}

CallFails::~CallFails() { g_failing = FailingCall::none; }

}  // namespace rach::fault

using rach::fault::FailingCall;

extern "C" int rename(const char* from, const char* to) {
    if (rach::fault::FailsNow(FailingCall::rename)) {
        errno = rach::fault::g_error;
        return -1;
    }
    static const auto real = rach::fault::Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int fsync(int fd) {
    struct stat file {};
    // FailsNow comes last, so syncs of regular files use up none of the passing calls.
    if (rach::fault::g_failing == FailingCall::folderSync && ::fstat(fd, &file) == 0 &&
        S_ISDIR(file.st_mode) && rach::fault::FailsNow(FailingCall::folderSync)) {
        errno = rach::fault::g_error;
        return -1;
    }
    static const auto real = rach::fault::Real<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int futimens(int fd, const timespec times[2]) {
    if (rach::fault::g_failing == FailingCall::setFileTimes) {
        errno = rach::fault::g_error;
        return -1;
    }
    static const auto real = rach::fault::Real<int (*)(int, const timespec*)>("futimens");
    return real(fd, times);
}
