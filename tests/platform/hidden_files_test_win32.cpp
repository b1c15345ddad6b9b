// The program's own files beside the user's get Windows's hidden mark when they are made: the
// lock beside stat.dat, a site's state and every file of the program's own names written whole;
// other files written beside them do not. (with-wine shows names with a leading dot, as Windows
// does, so only the mark can hide them.)

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/database_lock.h"
#include "platform/directory_handle.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

bool IsHidden(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path.string();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

TEST(HiddenFiles, TheLockFileIsHiddenWhileItIsHeld) {
    testing::ScratchDirectory directory;
    testing::WriteBytes(directory.path() / "stat.dat", "");
    const DatabaseLock lock(directory.path() / "stat.dat");
    EXPECT_TRUE(IsHidden(lock.lockFile()));
    EXPECT_FALSE(IsHidden(directory.path() / "stat.dat"));
}

TEST(HiddenFiles, AHiddenSelfNamingFileStaysHiddenWhenReplacedAndAPlainOneIsNot) {
    testing::ScratchDirectory directory;
    // No leading dot: Wine shows every such name hidden, marked or not.
    DirectoryHandle folder;
    ASSERT_EQ(DirectoryHandle::Open(directory.path(), folder), 0);
    for (const char* text : {"pierwszy", "drugi, dłuższy"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(folder.ReplaceSelfNamingFile(
            "stan", [&](const DirectoryHandle::FileIdentity&) { return std::string(text); },
            DirectoryHandle::Shown::hidden));
        EXPECT_TRUE(IsHidden(directory.path() / "stan"));
        EXPECT_EQ(testing::ReadBytes(directory.path() / "stan"), text);
    }
    EXPECT_TRUE(folder.ReplaceSelfNamingFile(
        "strona", [](const DirectoryHandle::FileIdentity&) { return std::string("<html>"); },
        DirectoryHandle::Shown::plainly));
    EXPECT_FALSE(IsHidden(directory.path() / "strona"));
}

TEST(HiddenFiles, TheProgramsOwnFilesWrittenWholeAreHiddenAndStatDatIsNot) {
    testing::ScratchDirectory directory;
    const fs::path own = directory.path() / (std::string(kOwnFilePrefix) + "odzysk");
    for (const char* text : {"pierwszy", "drugi, dłuższy"}) {
        SCOPED_TRACE(text);
        AtomicFile file(own);
        file.Write(text);
        file.Commit();
        EXPECT_TRUE(IsHidden(own));
        EXPECT_EQ(testing::ReadBytes(own), text);
    }
    for (const AtomicFile::Mode mode : {AtomicFile::always, AtomicFile::unlessSame}) {
        AtomicFile file(directory.path() / "stat.dat", mode);
        file.Write(mode == AtomicFile::always ? "a" : "b");
        file.Commit();
        EXPECT_FALSE(IsHidden(directory.path() / "stat.dat"));
    }
}

}  // namespace
}  // namespace rach
