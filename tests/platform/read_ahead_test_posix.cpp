/*
 * Evicts a freshly written file from the page cache, then checks that reading ahead is requested
 * for it once and declined after the file has been read in full. The order of steps matters,
 * because each one sets the cache state the next expectation relies on.
 */
#include "platform/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

// A file whose pages the system has dropped is read ahead; once read, it is left alone.
TEST(ReadAhead, AsksOnlyForAFileTheSystemHasNotCached) {
    testing::ScratchDirectory dir{"read-ahead"};
    struct statfs system {};
    ASSERT_EQ(::statfs(dir.path().c_str(), &system), 0);
    if (system.f_type == 0x01021994) GTEST_SKIP() << "a RAM file system keeps every page";
    const std::string path = (dir.path() / "stat.dat").string();
    const std::string bytes(std::size_t{4} << 20, 'x');
    testing::WriteBytes(path, bytes);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    ASSERT_NE(file, nullptr);
    const int fd = ::fileno(file.get());
    const std::vector<FileRange> ranges{{std::uintmax_t{1} << 20, 16384}, {3u << 20, 16384}};

    // POSIX_FADV_DONTNEED leaves dirty pages in the cache, so the data has to reach the disk
    // first.
    ASSERT_EQ(::fdatasync(fd), 0);
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    EXPECT_TRUE(ReadAheadWhenNotCached(file.get(), bytes.size(), ranges));

    // This full read also refills the cache, which is why the same question is answered with false
    // below.
    EXPECT_EQ(testing::ReadBytes(path), bytes);
    EXPECT_FALSE(ReadAheadWhenNotCached(file.get(), bytes.size(), ranges));
    EXPECT_FALSE(ReadAheadWhenNotCached(file.get(), bytes.size(), {}));
}

}  // namespace
}  // namespace rach
