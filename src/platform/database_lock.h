#pragma once
// One program at a time holds a database: an advisory lock on a lock file beside the file that
// stat.dat's links lead to (so every path to one stat.dat shares one lock), taken without waiting
// and held while the object lives. The holder's process id is kept in the lock file where it may
// be written, so a program that finds the lock taken can say by whom. The rule is here and in
// database_lock.cpp; one file per system makes the calls.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace rach {

// The window's program, as its process is named (without ".exe"): a holder of that name is an
// open window, not just another program.
inline constexpr const char* kWindowProgramName = "rachowniki";

// The name of the program that runs as process pid (its file's name, without ".exe"); empty
// when the system does not say (one implementation per system).
std::string ProgramOfProcess(long pid);

// Another program holds the lock; what() is UTF-8 and names the process when it is known.
class DatabaseInUse : public std::runtime_error {
public:
    DatabaseInUse(const std::string& message, long holder, bool byWindow)
        : std::runtime_error(message), holder_(holder), byWindow_(byWindow) {}
    long holder() const { return holder_; }      // 0 when unknown
    bool byWindow() const { return byWindow_; }  // the holder is a window of this program

private:
    long holder_;
    bool byWindow_;
};

class DatabaseLock {
public:
    // Takes the lock of the database file at database. Throws DatabaseInUse when another program
    // holds it, and FileError when no lock can be had at all (the lock file can neither be made
    // nor opened): a program that went on without it could overwrite another's records.
    explicit DatabaseLock(const std::filesystem::path& database);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    const std::filesystem::path& lockFile() const { return lockFile_; }

private:
    enum class Attempt { locked, busy, failed };
    // One system's open and lock of lockFile_ (made when missing; opened read-only where it
    // exists but may not be written, which locks just as well): sets handle_ when locked,
    // holder when another program holds it, error (an errno value) when it failed.
    Attempt TryLock(long& holder, int& error);

    std::filesystem::path lockFile_;
    std::intptr_t handle_ = -1;  // a descriptor on POSIX, a HANDLE on Windows
    bool mayRemove_ = false;     // this program may write the lock file, so it removes it
};

}  // namespace rach
