/*
 * Splits a held database between two processes: the child only lends its pid and program name,
 * while this process owns the lock through held_. The child must run its program before the lock
 * file names it.
 */
#include "support/window_holder.h"

#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <string>
#include <system_error>

#include "platform/database_lock.h"
#include "support/file_bytes.h"

namespace rach::testing {

namespace fs = std::filesystem;

WindowHolder::WindowHolder(const fs::path& database, const fs::path& scratch) {
    const fs::path window = scratch / kWindowProgramName;
    fs::copy_file("/usr/bin/sleep", window, fs::copy_options::overwrite_existing);
    // Forked before the lock file is opened, so the child inherits no descriptor that would keep
    // the lock alive.
    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
        ::execl(window.c_str(), kWindowProgramName, "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Its file is the program once exec has happened.
    for (int i = 0; i < 200 && ProgramOfProcess(pid_) != kWindowProgramName; ++i) ::usleep(10'000);
    const fs::path lockFile = fs::path(database.string() + ".lock");
    WriteBytes(lockFile, std::to_string(pid_) + "\n");
    held_ = ::open(lockFile.c_str(), O_RDONLY);
    // LOCK_NB fails at once if another holder has the lock, instead of hanging the test.
    if (held_ < 0 || ::flock(held_, LOCK_EX | LOCK_NB) != 0)
        throw std::system_error(errno, std::generic_category(), "flock");
}

WindowHolder::~WindowHolder() {
    // Closing the only descriptor releases the lock.
    if (held_ >= 0) ::close(held_);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace rach::testing
