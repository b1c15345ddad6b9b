#pragma once
// Whole-file reading and atomic replacement. Messages (what()) are UTF-8.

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

// Reads the whole file into bytes. notFound: nothing exists at the path. failed: something is
// there but cannot be read (a directory, no permission, an I/O error); error says why.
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

// Writes bytes to a temporary file beside target, flushes it to the disk and renames it over
// target, so target is either the complete old or the complete new file. Keeps the old file's
// permissions. Throws FileError naming the path and the reason; target is then untouched.
void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Creates or truncates path and writes bytes (for generated pages). Throws FileError.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// fopen in binary mode for reading; null with errno set on failure.
std::FILE* OpenForReading(const std::filesystem::path& path);

// The reason of the last failed C library call, as text.
std::string ErrnoText(int error);

}  // namespace rach
