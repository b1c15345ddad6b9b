// Every path reaches the wide-character calls of Windows in the long form, so nothing fails at
// the old limit of 260 characters where long paths are not enabled.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/system_path_win32.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

TEST(SystemPath, IsAlwaysTheLongFormAbsoluteAndClean) {
    EXPECT_EQ(SystemPath(LR"(C:\a\b)"), LR"(\\?\C:\a\b)");
    EXPECT_EQ(SystemPath(LR"(C:/a/./b/../c)"), LR"(\\?\C:\a\c)");
    EXPECT_EQ(SystemPath(LR"(\\serwer\udział\plik)"), LR"(\\?\UNC\serwer\udział\plik)");
    EXPECT_EQ(SystemPath(LR"(\\?\C:\już\długa)"), LR"(\\?\C:\już\długa)");
    const std::wstring relative = SystemPath(L"stat.dat");
    EXPECT_TRUE(relative.starts_with(LR"(\\?\)")) << fs::path(relative).string();
    EXPECT_TRUE(relative.ends_with(LR"(\stat.dat)")) << fs::path(relative).string();
    EXPECT_EQ(SystemPath(LR"(C:\a\CON)"), L"") << "a device name names no file";
}

TEST(SystemPath, LetsASaveGoPastTheOldLimit) {
    testing::ScratchDirectory directory("long-path");
    fs::path deep = directory.path();
    while (deep.native().size() < 300) deep /= std::wstring(40, L'k');
    fs::create_directories(SystemPath(deep));
    const fs::path target = deep / "stat.dat";
    AtomicFile file(target);
    file.Write("długa ścieżka");
    file.Commit();
    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(target, bytes, error), ReadStatus::ok) << error;
    EXPECT_EQ(bytes, "długa ścieżka");
}

TEST(SystemPath, AFileAnotherProgramHoldsIsSaidToBeInUseNotForbidden) {
    testing::ScratchDirectory directory("held");
    const fs::path target = directory.path() / "stat.dat";
    testing::WriteBytes(target, "Jan\r\n");
    // Another program's handle that shares nothing, as an editor may hold a file.
    const HANDLE held = CreateFileW(SystemPath(target).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(target, bytes, error), ReadStatus::failed);
    EXPECT_EQ(error, "plik jest używany przez inny program");
    CloseHandle(held);
    EXPECT_EQ(ReadWholeFile(target, bytes, error), ReadStatus::ok) << error;
}

}  // namespace
}  // namespace rach
