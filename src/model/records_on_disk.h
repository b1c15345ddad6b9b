#pragma once
// Whether the records are still stat.dat's bytes, known without formatting them: no counted
// change since they were last found to be the file's, and the file still that very version.

#include <filesystem>

#include "model/state.h"
#include "platform/file_version.h"

namespace rach {

// True only when the state counts its changes, none was counted since the records were last
// found to be the bytes of file, and the file at file is still that version. False says
// nothing: the records are then compared with the file.
bool StillOnDisk(const State& state, const std::filesystem::path& file);

// The records were found to be the bytes of the file whose version was asked right after the
// clock read clock (and before its bytes were read): remembered with the count of changes
// when the state counts them and the file's times can vouch for it, else forgotten.
void FoundOnDisk(State& state, const FileVersion& version, const FileClock& clock);

}  // namespace rach
