/*
 * Reads and writes whole files in binary mode, so line ends are not translated, collects a folder
 * tree into a map and sets the time of a file's last change.
 */
#include "support/file_bytes.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rach::testing {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small writes may still sit in the stream's buffer, so only after the flush does the check
    // cover errors from the disk.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
    // Sorted by path, so two trees compare equal whatever order the directories are listed in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).generic_string()] =
                ReadBytes(entry.path());
    return files;
}

void SetModified(const std::filesystem::path& path, const LocalTime& time) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    local.tm_year = time.date.year - 1900;
    local.tm_mon = time.date.month - 1;
    local.tm_mday = time.date.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // A negative value lets mktime work out whether summer time applies on that date.
    local.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // File times have a clock of their own, so the system time is converted first.
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

}  // namespace rach::testing
