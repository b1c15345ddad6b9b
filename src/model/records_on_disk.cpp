/*
 * Pairs the count of changes with the file's version: FoundOnDisk remembers both together,
 * StillOnDisk compares the counts first and asks for the file's version only when they agree.
 */
#include "model/records_on_disk.h"

namespace rach {

bool StillOnDisk(const State& state, const std::filesystem::path& file) {
    return state.changes && state.onDisk && state.onDisk->changes == *state.changes &&
           VersionOf(file) == state.onDisk->file;
}

void FoundOnDisk(State& state, const FileVersion& version, const FileClock& clock) {
    if (state.changes && SettledBefore(version, clock))
        state.onDisk = State::OnDisk{version, *state.changes};
    else
        state.onDisk.reset();
}

}  // namespace rach
