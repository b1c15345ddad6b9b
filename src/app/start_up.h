#pragma once
// The start of the program once the application object has its title.

#include <string>

#include "app/dialogs.h"
#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

// A fresh state of startDirectory with its stat.dat loaded; throws DatabaseError for a damaged
// or unreadable file.
State LoadStartState(const std::string& startDirectory, const RegionalDates& dates);

// Takes the lock of startDirectory's stat.dat, loads it, creates the window over it and runs the
// message loop until it closes. An error before the window is shown (a damaged stat.dat, or one
// that another program holds) is shown in the error box and ends the program with status 1,
// without showing the window.
int RunMainWindow(Dialogs& dialogs, const std::string& startDirectory);

}  // namespace rach
