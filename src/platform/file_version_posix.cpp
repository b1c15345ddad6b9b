#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "platform/file_version.h"

namespace rach {

namespace {

constexpr std::int64_t kPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

}  // namespace

FileVersion VersionOf(const std::filesystem::path& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return {};
    return {true,
            static_cast<std::uint64_t>(file.st_dev),
            static_cast<std::uint64_t>(file.st_ino),
            static_cast<std::uint64_t>(file.st_size),
            Nanoseconds(file.st_mtim),
            Nanoseconds(file.st_ctim)};
}

FileClock ReadFileClock() {
    // The kernel stamps files from its coarse clock, which stays behind the precise one by up to
    // its resolution (a scheduler tick).
    timespec resolution{};
    std::int64_t tick = kPerSecond / 100;
    if (::clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0)
        tick = std::max<std::int64_t>(Nanoseconds(resolution), kPerSecond / 1000);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {Nanoseconds(now), tick, kPerSecond};
}

}  // namespace rach
