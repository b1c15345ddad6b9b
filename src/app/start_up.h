#pragma once
// The start of the program once the application object has its title.

#include "platform/dialogs.h"

namespace rach {

// Creates the window in the working directory and runs the message loop until it closes.
// An error while the window is created (a damaged stat.dat, for one) is shown in the error box
// and ends the program with status 1, without showing the window.
int RunMainWindow(Dialogs& dialogs);

}  // namespace rach
