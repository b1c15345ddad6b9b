#pragma once
// One program at a time holds a database: an advisory lock on a lock file beside it, taken
// without waiting and held while the object lives. The holder's process id is kept in the lock
// file, so a program that finds the lock taken can say by whom. One implementation per system.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace rach {

// Another program holds the lock; what() is UTF-8 and names the process when it is known.
class DatabaseInUse : public std::runtime_error {
public:
    DatabaseInUse(const std::string& message, long holder)
        : std::runtime_error(message), holder_(holder) {}
    long holder() const { return holder_; }  // 0 when unknown

private:
    long holder_;
};

class DatabaseLock {
public:
    // Takes the lock of the database file at database (the lock file is its name with
    // ".lock"). Throws DatabaseInUse when another program holds it, FileError when the lock
    // file cannot be made for another reason than a directory nothing may be written to (there
    // no save can succeed, so a program may read without the lock: held() is false).
    explicit DatabaseLock(const std::filesystem::path& database);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const;
    const std::filesystem::path& lockFile() const { return lockFile_; }

private:
    struct Handle;
    std::filesystem::path lockFile_;
    std::unique_ptr<Handle> handle_;
};

}  // namespace rach
