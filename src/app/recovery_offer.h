#pragma once
// The question at the start over a folder whose window ended before its changes were saved.

#include "app/dialogs.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/regional_dates.h"

namespace rach {

// For the holder of the folder's lock, its stat.dat loaded into state: a recovery file is
// offered back ("Przywróć zmiany", the default) or dropped into kopie/ ("Odrzuć zmiany"), so
// one key loses nothing. True when state now holds the recovered records: stat.dat is left as
// it is, and the window is to take them as unsaved changes.
bool OfferRecovery(Dialogs& dialogs, State& state, const RegionalDates& dates,
                   const LocalTime& now);

}  // namespace rach
