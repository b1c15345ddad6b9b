#pragma once
// Whether a file is still the very one a program read or wrote, told without reading it: the
// same file (device, file number), the same size, and the same times of modification, which
// tools can set back (touch -d, cp -p, archives), and of change, which they cannot.

#include <cstdint>
#include <filesystem>

namespace rach {

struct FileVersion {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's units (FileClock's)
    std::int64_t changed = 0;   // the modification time where the system keeps none
    bool operator==(const FileVersion&) const = default;
};

// The version of the file at path (through links); exists is false when there is none or it
// cannot be asked.
FileVersion VersionOf(const std::filesystem::path& path);

// The clock the file systems stamp files with, read: the moment, and how coarse the stamps it
// gives can be (a file stamped now may carry a time this much earlier), in FileVersion's units.
struct FileClock {
    std::int64_t now = 0;
    std::int64_t tick = 0;
    std::int64_t perSecond = 1;
};
FileClock ReadFileClock();

// Whether version, asked right after the clock was read, tells every later change of the file:
// both its times lie further before the reading than a stamp can lag (the clock's tick, and
// the whole seconds or hundredths some file systems keep, as its own times show), so any
// change made since gets other times. A file changed within the same tick as it was written
// could keep every time it had, and is not trusted.
bool SettledBefore(const FileVersion& version, const FileClock& clock);

}  // namespace rach
