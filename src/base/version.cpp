/*
 * Gives callers the RACHOWNIKI_VERSION text through a function, not a macro.
 */
#include "base/version.h"

namespace rach {

const char* ProgramVersion() { return RACHOWNIKI_VERSION; }

}  // namespace rach
