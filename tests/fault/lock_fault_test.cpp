// One lock for one stat.dat, whatever path leads to it and whoever may write beside it: a start
// directory whose stat.dat is a link shares the lock of the file it leads to, a lock file this
// user may not write still locks, and where no lock can be had at all nothing goes on without it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fault_support.h"
#include "platform/database_lock.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/window_holder.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using fault::ChildResult;
using fault::RunUnprivileged;
using testing::ScratchDirectory;
using testing::WindowHolder;
using testing::WriteBytes;

constexpr auto kAllRead = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;

// 0: DatabaseInUse, 1: locked, 2: FileError (its message reported).
int TryLockIn(const fs::path& database, std::string& report) {
    try {
        const DatabaseLock lock(database);
        return 1;
    } catch (const DatabaseInUse&) {
        return 0;
    } catch (const FileError& error) {
        report = error.what();
        return 2;
    }
}

TEST(DatabaseLock, IsSharedByEveryPathToOneFile) {
    ScratchDirectory directory("lock");
    fs::create_directory(directory.path() / "a");
    fs::create_directory(directory.path() / "b");
    WriteBytes(directory.path() / "a" / "stat.dat", "");
    fs::create_symlink("../a/stat.dat", directory.path() / "b" / "stat.dat");

    const DatabaseLock first(directory.path() / "a" / "stat.dat");
    EXPECT_THROW(DatabaseLock(directory.path() / "b" / "stat.dat"), DatabaseInUse);
    EXPECT_FALSE(fs::exists(directory.path() / "b" / "stat.dat.lock"));
}

TEST(DatabaseLock, ThatThisUserMayNotWriteStillLocksAndIsLeftInPlace) {
    ScratchDirectory directory("lock");
    const fs::path database = directory.path() / "stat.dat";
    fs::permissions(directory.path(), kAllRead | fs::perms::others_write);
    {
        // The other user holds the records: the lock file is theirs, read-only to this one.
        const DatabaseLock holder(database);
        fs::permissions(holder.lockFile(), fs::perms::owner_read | fs::perms::owner_write |
                                               fs::perms::group_read | fs::perms::others_read);
        const ChildResult whileHeld =
            RunUnprivileged([&](std::string& report) { return TryLockIn(database, report); });
        ASSERT_TRUE(whileHeld.exited);
        EXPECT_EQ(whileHeld.exitCode, 0)
            << "a second program got the records: " << whileHeld.report;
    }
    WriteBytes(database.string() + ".lock", "");
    fs::permissions(database.string() + ".lock", fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read |
                                                     fs::perms::others_read);
    const ChildResult alone =
        RunUnprivileged([&](std::string& report) { return TryLockIn(database, report); });
    ASSERT_TRUE(alone.exited);
    EXPECT_EQ(alone.exitCode, 1) << alone.report;
    EXPECT_TRUE(fs::exists(database.string() + ".lock")) << "another user's lock file removed";
}

TEST(DatabaseLock, ThatCannotBeHadAtAllStopsWithTheReason) {
    ScratchDirectory directory("lock");
    fs::permissions(directory.path(), kAllRead);
    const ChildResult result = RunUnprivileged(
        [&](std::string& report) { return TryLockIn(directory.path() / "stat.dat", report); });
    ASSERT_TRUE(result.exited);
    ASSERT_EQ(result.exitCode, 2) << "went on without a lock";
    EXPECT_NE(result.report.find("Nie można zablokować pliku"), std::string::npos) << result.report;
    EXPECT_NE(result.report.find(ErrnoText(EACCES)), std::string::npos) << result.report;
    EXPECT_NE(result.report.find("stat.dat.lock"), std::string::npos) << result.report;
}

TEST(DatabaseLock, HeldByAWindowOfTheProgramSaysRachownikiAreOpenAlready) {
    ScratchDirectory directory("lock");
    const fs::path database = directory.path() / "stat.dat";
    WriteBytes(database, "");
    const WindowHolder window(database, directory.path());
    const pid_t pid = window.pid();
    ASSERT_EQ(ProgramOfProcess(pid), kWindowProgramName);
    try {
        const DatabaseLock second(database);
        ADD_FAILURE() << "two holders";
    } catch (const DatabaseInUse& error) {
        EXPECT_TRUE(error.byWindow());
        EXPECT_NE(std::string(error.what()).find("Rachowniki są już otwarte w folderze"),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("(proces " + std::to_string(pid) + ")"),
                  std::string::npos)
            << error.what();
    }
    // Any other holder is another program, as before.
    EXPECT_NE(ProgramOfProcess(::getpid()), kWindowProgramName);
}

}  // namespace
}  // namespace rach
