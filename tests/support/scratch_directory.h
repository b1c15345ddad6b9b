#pragma once
// A fresh directory for one test (or one benchmark, or one fuzz run), removed with everything in
// it when the object goes, also when the test took permissions away inside it.

#include <filesystem>
#include <string>
#include <string_view>

namespace rach::testing {

class ScratchDirectory {
public:
    // Made under the system's temporary directory (TMPDIR), named rachowniki-<purpose>-<random>.
    explicit ScratchDirectory(std::string_view purpose = "test");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace rach::testing
