#include "platform/file_version.h"

#include <algorithm>

namespace rach {

namespace {

// How coarse a file system's stamps are, as far as a file's own times show it: times that are
// whole seconds come from one that keeps seconds (FAT's modification times even two), whole
// hundredths from one that keeps those (exFAT). A fine one shows such a time by chance only,
// and is then trusted a little later.
std::int64_t StampGranularity(const FileVersion& version, std::int64_t perSecond) {
    const auto whole = [&](std::int64_t unit) {
        return version.modified % unit == 0 && version.changed % unit == 0;
    };
    if (whole(perSecond)) return 2 * perSecond;
    if (whole(perSecond / 100)) return perSecond / 100;
    return 0;
}

}  // namespace

bool SettledBefore(const FileVersion& version, const FileClock& clock) {
    if (!version.exists) return false;
    const std::int64_t lag = 2 * clock.tick + StampGranularity(version, clock.perSecond);
    return std::max(version.modified, version.changed) < clock.now - lag;
}

}  // namespace rach
