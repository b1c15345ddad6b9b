#pragma once
// The open dialog for a tournament listing, for one player's games and for the whole club's.

#include <string>

#include <QString>

#include "app/dialogs.h"

namespace rach {

// Opens in the folder of the last listing read, before the first in the data folder (never in
// the program's current directory: a start from a menu may have made it a system folder).
OpenFileOptions ListingDialog(const QString& title, const std::string& dataFolder);

}  // namespace rach
