/*
 * Gives the section's tests empty scratch directories under one shared root, lists the files of a
 * generated tree, and reads a database's single player through ParseDatabase.
 */
#include "extras_fixture.h"

#include <gtest/gtest.h>

#include "model/database.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach::site::testing {

namespace fs = std::filesystem;

fs::path FreshDirectory(const std::string& name) {
    // Static, so the root is made on the first call and kept until the program ends.
    static const rach::testing::ScratchDirectory root("site-extras");
    const fs::path path = root.path() / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

Player_ LoadPlayer(const fs::path& statDat, const RegionalDates& dates) {
    Players players = ParseDatabase(ReadBytes(statDat), dates);
    EXPECT_EQ(players.size(), 1u) << statDat;
    // EXPECT_EQ does not stop the test, so front() is kept from an empty list.
    return players.empty() ? Player_{} : players.front();
}

Player_ FixturePlayer(const RegionalDates& dates) {
    return LoadPlayer(rach::testing::Fixtures("site/extras") / "golden" / "stat.dat", dates);
}

}  // namespace rach::site::testing
