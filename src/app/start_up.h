#pragma once
// The start of the program once the application object has its title.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/start_directory.h"
#include "model/database_copies.h"
#include "model/date_order.h"
#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

// A fresh state of startDirectory with its stat.dat loaded (dates that read both ways in
// dateOrder, else in the folder's remembered order); throws DatabaseError for a damaged or
// unreadable file, AmbiguousDateOrder when no order says how its dates read.
State LoadStartState(const std::filesystem::path& startDirectory, const RegionalDates& dates,
                     std::optional<DateOrder> dateOrder = std::nullopt);

// The copy the user picks from the list of copies (each as CopyDescription), or nothing.
std::optional<std::size_t> ChooseCopy(Dialogs& dialogs, const std::vector<DatabaseCopy>& copies,
                                      const RegionalDates& dates);

// LoadStartState, asking the order of dates that read both ways; for a damaged stat.dat whose
// folder holds readable copies in kopie/, a box
// naming the damage offers "Przywróć wcześniejszą wersję…" (the damaged file is kept as a copy
// first) and loads again. Nothing when the user ends the start; the damage without copies is
// thrown as DatabaseError.
std::optional<State> LoadOrRestore(Dialogs& dialogs, const std::filesystem::path& startDirectory,
                                   const RegionalDates& dates, const LocalTime& now);

// Settles the start directory with the user (SettleStartDirectory), remembers it, loads its
// stat.dat under its lock, creates the window over it and runs the message loop until it
// closes. An error before the window is shown (a damaged stat.dat) is shown in the error box
// and ends the program with status 1, without showing the window; so does a start the user
// ended.
int RunMainWindow(Dialogs& dialogs, const StartInputs& inputs);

}  // namespace rach
