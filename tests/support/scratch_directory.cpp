#include "support/scratch_directory.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace rach::testing {

namespace fs = std::filesystem;

namespace {

// Owner rights back on a directory and everything below it, so that a user other than root can
// list and remove what a test made read-only or unreadable. Links are not followed.
void GiveBackOwnerRights(const fs::path& directory) {
    std::error_code ignored;
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ignored);
        if (fs::is_symlink(status)) continue;
        if (fs::is_directory(status))
            GiveBackOwnerRights(it->path());
        else
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ignored);
    }
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view purpose) {
    const fs::path base = fs::temp_directory_path();
    std::random_device device;
    std::mt19937_64 random((std::uint64_t{device()} << 32) | device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            base / ("rachowniki-" + std::string(purpose) + "-" + std::to_string(random()));
        // create_directory says false when the name is taken: another run has it.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch directory in " + base.string());
}

ScratchDirectory::~ScratchDirectory() {
    GiveBackOwnerRights(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec)
        std::fprintf(stderr, "scratch directory %s was not removed: %s\n", path_.c_str(),
                     ec.message().c_str());
}

}  // namespace rach::testing
