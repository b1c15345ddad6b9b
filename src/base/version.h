#pragma once
// The version of the programs, as the build names it.

namespace rach {

const char* ProgramVersion();

}  // namespace rach
