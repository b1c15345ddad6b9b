// Whether a file's version can vouch for its bytes: its times far enough before the clock's
// reading that no later change could keep them.

#include "platform/file_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

TEST(FileVersion, TrustedOnlyWhenItsTimesLieBeyondTheClocksTickAndTheStampsGranularity) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    constexpr std::int64_t kMs = kSecond / 1000;
    const std::int64_t now = 1'800'000'000 * kSecond + 123'456'789;
    const FileClock clock{now, 4 * kMs, kSecond};
    const auto at = [](std::int64_t modified, std::int64_t changed) {
        return FileVersion{true, 1, 2, 3, modified, changed};
    };
    const struct {
        const char* what;
        FileVersion version;
        bool trusted;
    } cases[] = {
        {"both times well before", at(now - kSecond - 7, now - kSecond - 7), true},
        {"changed within two ticks", at(now - kSecond - 7, now - 7 * kMs), false},
        {"modified within two ticks (set ahead)", at(now - 5 * kMs, now - kSecond - 7), false},
        {"just beyond two ticks", at(now - 9 * kMs - 7, now - 9 * kMs - 7), true},
        {"times in the future", at(now + kSecond, now + kSecond), false},
        // whole seconds: a file system that keeps seconds (FAT two) may stamp a later change so
        {"whole seconds, 1.5 s before",
         at(now / kSecond * kSecond - kSecond, now / kSecond * kSecond - kSecond), false},
        {"whole seconds, 3 s before",
         at(now / kSecond * kSecond - 3 * kSecond, now / kSecond * kSecond - 3 * kSecond), true},
        // whole hundredths (exFAT)
        {"whole hundredths, 13 ms before",
         at((now - 5 * kMs) / (10 * kMs) * (10 * kMs), (now - 5 * kMs) / (10 * kMs) * (10 * kMs)),
         false},
        {"whole hundredths, 40 ms before",
         at((now - 40 * kMs) / (10 * kMs) * (10 * kMs), (now - 40 * kMs) / (10 * kMs) * (10 * kMs)),
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(SettledBefore(c.version, clock), c.trusted) << c.what;
    EXPECT_FALSE(SettledBefore(FileVersion{}, clock)) << "no file";
}

TEST(FileVersion, AFileJustWrittenIsNotTrustedAndItsVersionFollowsEveryChange) {
    const rach::testing::ScratchDirectory directory;
    const std::filesystem::path file = directory.path() / "stat.dat";
    EXPECT_FALSE(VersionOf(file).exists);
    rach::testing::WriteBytes(file, "abc");
    const FileVersion written = VersionOf(file);
    ASSERT_TRUE(written.exists);
    EXPECT_EQ(written.size, 3u);
    EXPECT_FALSE(SettledBefore(written, ReadFileClock())) << "written within this tick";
    EXPECT_EQ(VersionOf(file), written);

    // Set back to the modification time it had (as far as the system sets it back: Windows
    // through the runtime to the second) after a change of the same size: the time of change
    // tells it.
    const auto modified = std::filesystem::last_write_time(file);
    rach::testing::WriteBytes(file, "abd");
    std::filesystem::last_write_time(file, modified);
    const FileVersion changed = VersionOf(file);
    EXPECT_EQ(changed.size, written.size);
    EXPECT_NE(changed, written);
}

}  // namespace
}  // namespace rach
