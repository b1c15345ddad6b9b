// POSIX has no notion of a process's window: X11 would need the window manager's
// _NET_ACTIVE_WINDOW request through the toolkit's connection, and Wayland lets no program
// activate another's window without a token the compositor gives. The first window stays
// where it is; the box that ends the second start tells the user to go to it.

#include "platform/program_window.h"

namespace rach {

bool BringWindowOfProcessForward(long /*pid*/) { return false; }

}  // namespace rach
