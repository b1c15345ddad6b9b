#pragma once
// Whole-file reading and writing, and atomic replacement. Messages (what()) are UTF-8.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rach {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ReadStatus { ok, notFound, failed };

// The reason given for a path that is neither a regular file nor a directory.
inline constexpr const char* kNotARegularFile = "to nie jest zwykły plik";

// Opens a regular file for reading in binary mode. notFound: nothing exists at the path.
// failed: something is there but cannot be read (a directory, a fifo or device, no permission);
// error says why. The caller closes file.
ReadStatus OpenRegularFile(const std::filesystem::path& path, std::FILE*& file, std::string& error);

// Reads the whole regular file into bytes, with OpenRegularFile's statuses (failed also for an
// I/O error while reading).
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// A file written under a temporary name beside its target and put in the target's place by
// Commit, so the target is either the complete old or the complete new file. Without Commit the
// temporary file is removed and the target is untouched. Every failure throws FileError.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    // Flushes the data to the disk, keeps the old file's permissions and renames over target.
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Creates or truncates path and writes bytes (for generated pages). Throws FileError.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The reason of a failed C library call, as text.
std::string ErrnoText(int error);

// fopen of this system (wide paths where the system needs them); null with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace rach
