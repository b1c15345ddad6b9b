#pragma once
// Dates of stat.dat that read in two orders: the user says which order the file is in, shown
// two of its dates with what each means in each order. The answer is remembered in the folder
// by the loading that takes it.

#include <functional>
#include <optional>

#include <QString>

#include "app/dialogs.h"
#include "model/database.h"
#include "model/date_order.h"
#include "model/state.h"

namespace rach {

// The order chosen, or nothing when the user pressed decline (or closed the box).
std::optional<DateOrder> AskDateOrder(Dialogs& dialogs, const AmbiguousDateOrder& ambiguous,
                                      const QString& decline);

// load(nothing), and when its dates read both ways, load(the order the user chose); nothing
// when the user declined. Other failures of load pass through.
std::optional<State> LoadAskingDateOrder(
    Dialogs& dialogs, const QString& decline,
    const std::function<State(std::optional<DateOrder>)>& load);

}  // namespace rach
