#pragma once
// Whole-file reading and atomic replacement. Messages (what()) are UTF-8.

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

// Reads the whole file into bytes. notFound: nothing exists at the path. failed: something is
// there but cannot be read (a directory, no permission, an I/O error); error says why.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes bytes to a temporary file beside target, flushes it to the disk and renames it over
// target, so target is either the complete old or the complete new file. Keeps the old file's
// permissions. Throws FileError naming the path and the reason; target is then untouched.
void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Creates or truncates path and writes bytes (for generated pages). Throws FileError.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The reason of the last failed C library call, as text.
std::string ErrnoText(int error);

}  // namespace rach
