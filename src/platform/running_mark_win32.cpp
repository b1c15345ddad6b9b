// A named mutex: the installer opens it by name; the system closes it when the process ends,
// however it ends.

#include <windows.h>

#include "platform/running_mark.h"

namespace rach {

void MarkProgramRunning() {
    // Never closed: the mark lasts as long as the process. A second program opens the same one.
    CreateMutexW(nullptr, FALSE, kRunningMarkName);
}

}  // namespace rach
