#pragma once
// The open dialog for a tournament listing, for one player's games and for the whole club's, and
// what is told of a file picked there that is no listing at all.

#include <filesystem>
#include <string>

#include <QString>

#include "app/dialogs.h"

namespace rach {

// Opens in the folder of the last listing read, before the first in the data folder (never in
// the program's current directory: a start from a menu may have made it a system folder).
OpenFileOptions ListingDialog(const QString& title, const std::filesystem::path& dataFolder);

// A file without a section of anyone (a letter, a picture) is no listing: the sentence that says
// what it lacks. Empty for a listing, and for a file that can no longer be read (it was read a
// moment ago, and is told as it was read).
QString NotAListingText(const QString& fileName);

}  // namespace rach
