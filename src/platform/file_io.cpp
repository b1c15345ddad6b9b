#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/path_text.h"

namespace rach {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::string TemporaryName(std::string_view fileName, std::string_view random) {
    std::string name;
    name.reserve(1 + fileName.size() + kTemporaryMarker.size() + random.size());
    name += '.';
    name += fileName;
    name += kTemporaryMarker;
    name += random;
    return name;
}

std::string TemporaryPattern(std::string_view fileName) {
    return TemporaryName(fileName, std::string(kTemporaryRandomLength, 'X'));
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view fileName) {
    const std::size_t prefix = 1 + fileName.size() + kTemporaryMarker.size();
    if (entry.size() != prefix + kTemporaryRandomLength || entry[0] != '.' ||
        entry.substr(1, fileName.size()) != fileName ||
        entry.substr(1 + fileName.size(), kTemporaryMarker.size()) != kTemporaryMarker)
        return false;
    const auto isLetterOrDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                       isLetterOrDigit);
}

ReadStatus OpenRegularFile(const std::filesystem::path& path, std::FILE*& file,
                           std::string& error) {
    file = nullptr;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::notFound;
    if (ec) {
        error = ec.message();
        return ReadStatus::failed;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        error = ErrnoText(EISDIR);
        return ReadStatus::failed;
    }
    // A fifo or a device would block the reader or never end.
    if (status.type() != std::filesystem::file_type::regular) {
        error = kNotARegularFile;
        return ReadStatus::failed;
    }
    file = OpenFile(path, "rb");
    if (!file) {
        const int e = errno;
        if (e == ENOENT) return ReadStatus::notFound;
        error = ErrnoText(e);
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                         std::string& error) {
    std::FILE* file = nullptr;
    if (const ReadStatus opened = OpenRegularFile(path, file, error); opened != ReadStatus::ok)
        return opened;
    // Read into a buffer of the file's size, then on in case the file grew meanwhile.
    std::error_code ec;
    const auto expected = std::filesystem::file_size(path, ec);
    bytes.assign(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        if (filled < bytes.size()) break;
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(filled);
    const bool failed = std::ferror(file) != 0;
    const int e = errno;
    std::fclose(file);
    if (failed) {
        error = ErrnoText(e ? e : EIO);
        return ReadStatus::failed;
    }
    return ReadStatus::ok;
}

}  // namespace rach
