// The scratch directory goes with everything in it, also what a test made read-only or
// unreadable, for a user who cannot ignore permissions the way root does.

#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_bytes.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// Exit codes of the child, for the failure message.
enum Outcome { removed = 0, notUnprivileged = 3, setUpFailed = 4, leftBehind = 5 };

int MakeLockedTreeAndLetItGo() {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return notUnprivileged;
    fs::path kept;
    try {
        const ScratchDirectory scratch;
        kept = scratch.path();
        const fs::path readOnly = scratch.path() / "read-only";
        const fs::path closed = readOnly / "closed";
        fs::create_directories(closed / "inner");
        // A link out of the directory is removed, not followed.
        fs::create_directory_symlink("/", closed / "root");
        WriteBytes(closed / "inner" / "file", "bytes");
        WriteBytes(readOnly / "locked", "bytes");
        fs::permissions(readOnly / "locked", fs::perms::none);
        fs::permissions(closed / "inner", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(closed, fs::perms::none);
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(scratch.path(), fs::perms::owner_read | fs::perms::owner_exec);
    } catch (const std::exception&) {
        return setUpFailed;
    }
    std::error_code ec;
    return fs::exists(kept, ec) || ec ? leftBehind : removed;
}

TEST(ScratchDirectory, IsRemovedWithWhatATestMadeReadOnlyOrUnreadable) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(MakeLockedTreeAndLetItGo());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with a signal";
    EXPECT_EQ(WEXITSTATUS(status), removed)
        << "3: cannot run unprivileged, 4: cannot set the tree up, 5: the directory stayed";
}

TEST(ScratchDirectory, IsNewAndEmptyEachTime) {
    const ScratchDirectory first("same");
    const ScratchDirectory second("same");
    EXPECT_NE(first.path(), second.path());
    for (const ScratchDirectory* scratch : {&first, &second}) {
        EXPECT_TRUE(fs::is_directory(scratch->path()));
        EXPECT_TRUE(fs::is_empty(scratch->path()));
    }
}

}  // namespace
}  // namespace rach::testing
