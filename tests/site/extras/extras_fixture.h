#pragma once
// The section's small fixture (golden/stat.dat): tournaments out of date order in the file, a
// draw, walkovers won and lost, two tournaments on one date with their games out of round order,
// a year boundary, opponents and a tournament without ratings, a tournament without games. Also
// file helpers.

#include <filesystem>
#include <set>
#include <string>

#include "model/records.h"
#include "platform/regional_dates.h"
#include "support/file_bytes.h"

namespace rach::site::testing {

using rach::testing::ReadBytes;
// A fresh directory for one test, removed with the program's others when it ends.
std::filesystem::path FreshDirectory(const std::string& name);
// Regular files under root, relative, with "/".
std::set<std::string> FilesUnder(const std::filesystem::path& root);

// The only player of a stat.dat.
Player_ LoadPlayer(const std::filesystem::path& statDat, const RegionalDates& dates);
// The fixture's player, "Łucja Ćwik" with the directory "strona".
Player_ FixturePlayer(const RegionalDates& dates);

}  // namespace rach::site::testing
