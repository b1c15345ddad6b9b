/*
 * Gives a test its own randomly named folder under the system's temporary directory, removed with
 * its contents when the object goes out of scope, and reads files unconverted for exact
 * comparison.
 */
#pragma once
// Shared by the stats tests: a temporary start directory and whole-file reading.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace rach::site::testing {

class TempStartDirectory {
public:
    TempStartDirectory() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("rach-stats-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempStartDirectory() {
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while still in use.
    TempStartDirectory(const TempStartDirectory&) = delete;
    TempStartDirectory& operator=(const TempStartDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Records a failure but does not stop; an unopened file then reads as "".
    EXPECT_TRUE(in) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rach::site::testing
