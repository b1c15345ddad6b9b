// Packages are replaced by the package manager, which asks no program to close first.

#include "platform/running_mark.h"

namespace rach {

void MarkProgramRunning() {}

}  // namespace rach
