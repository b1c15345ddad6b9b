#pragma once
// A database held as a window of the program holds it, for the tests of what a second program
// then says: a process running a file named as the window's program (a copy of sleep), whose
// number the lock file names while this test process holds the lock.

#include <sys/types.h>

#include <filesystem>

namespace rach::testing {

class WindowHolder {
public:
    // Holds the lock of the database file at database; scratch receives the program's copy.
    WindowHolder(const std::filesystem::path& database, const std::filesystem::path& scratch);
    ~WindowHolder();
    WindowHolder(const WindowHolder&) = delete;
    WindowHolder& operator=(const WindowHolder&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int held_ = -1;
};

}  // namespace rach::testing
