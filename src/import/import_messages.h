#pragma once
// What the user is told about an import that did not do all it was asked, in the window and in
// the command line alike. Texts are UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "import/listing_reader.h"

namespace rach::import {

// The listing holds no section of the player (playerName in Windows-1250).
std::string NoSectionMessage(std::string_view playerName);

// The listing holds no section of any player of the database; nothing changes.
std::string NoClubSectionMessage();
// Sections of some players hold no game line that can be read; nothing changes.
std::string UnreadableClubMessage(std::size_t players);

// Lines of the section that could not be read, with the first few line numbers (and the cut
// last line named as such); empty when none was skipped.
std::string SkippedLinesMessage(const ListingSection& section);
// The file's last line (its number) ends without a line end and was not read.
std::string UnterminatedLineMessage(std::size_t line);

}  // namespace rach::import
