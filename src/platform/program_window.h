#pragma once
// A second start of the window on a folder another window holds ends there; the first window is
// what the user is looking for, so it is brought to the front where the system allows another
// process to do that. One implementation per system.

namespace rach {

// Brings the top-level window of process pid (its last active box, when one is open) to the
// front, restored when minimised. False when the process shows no window or the system gives
// another process no way to do it.
bool BringWindowOfProcessForward(long pid);

}  // namespace rach
