// Every path reaches the wide-character calls of Windows in the long form, so nothing fails at
// the old limit of 260 characters where long paths are not enabled.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rach
