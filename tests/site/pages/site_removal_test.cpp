// Taking a player's site away: the files the generators write and nothing else, the folders that
// leaves empty, never a folder another player's site is in.

#include "site/site_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "base/date_time.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::WriteBytes;

// Generates real sites in a scratch directory and checks what RemoveSite reports against what is
// then left on disk. PlayerAt builds the records, GenerateSite turns them into files, and Files
// lists those files for comparison. The first test ties SitePageNames to a generation's actual
// output; the later ones add foreign files, other players' sites or links before removing.
// RemoveSite gets the player and the whole player list, through which it learns whose sites meet.
// Counts and listings needed for comparison must be taken before the removal.
const RegionalDates& Dates() { return rach::testing::PolishTestDates(); }

const DateTime kDay = EncodeDate(2024, 5, 2).value();

// A player whose opponents include two whose page names clash ("_2").
Player_ PlayerAt(const std::string& directory, const std::string& name = "Jan Kowalski") {
    Player_ player = rach::testing::MakePlayers(
                         {.players = 1, .toursPerPlayer = 3, .gamesPerTour = 5, .opponentPool = 7})
                         .front();
    player.name = name;
    player.directory = directory;
    // A copy, not a reference: the push_back calls below may move the games of the very vector it
    // comes from.
    Game_ clash = player.tours.front().games.front();
    clash.opponent = "Ala Nowak";
    player.tours.front().games.push_back(clash);
    clash.opponent = "ALA NOWAK";
    player.tours.front().games.push_back(clash);
    return player;
}

// Every regular file below root, relative with "/".
std::set<std::string> Files(const fs::path& root) {
    std::set<std::string> files;
    // Folders are not listed, so one left empty has to be checked with fs::exists. The iterator
    // throws if root is missing.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

TEST(SitePageNames, AreTheFilesAGenerationWrites) {
    ScratchDirectory start;
    const Player_ player = PlayerAt("site");
    // SitePageNames takes no options and names the extras pages too, so the sets match only when
    // the extras are generated.
    GenerateSite(start.path(), player, Dates(), kDay, {.extras = true});
    const std::vector<std::string> names = SitePageNames(player);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), Files(start.path() / "site"));
    // The set above would hide a name listed twice; comparing sizes shows it.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_TRUE(Files(start.path() / "site").contains("players/AlaNowak_2.html"));
}

TEST(RemoveSite, TakesTheProgramsFilesAndTheFoldersLeftEmptyUpToTheStartDirectory) {
    ScratchDirectory start;
    const Players players = {PlayerAt("wyniki/pawel")};
    GenerateSite(start.path(), players.front(), Dates(), kDay, {.extras = true});
    const fs::path root = start.path() / "wyniki" / "pawel";
    // A temporary file such as an interrupted write leaves beside a page. It is written before the
    // count below, so the removal must both delete it and include it in its total.
    WriteBytes(root / "stats" / ".tours.html.rachowniki-tmp-a1B2c3", "urwane");
    const std::size_t files = Files(root).size();
    // A file outside the site, so that the start directory has something to keep.
    WriteBytes(start.path() / "stat.dat", "");

    const SiteRemoval removal = RemoveSite(start.path(), players.front(), players);
    EXPECT_EQ(removal.sharedWith, nullptr);
    EXPECT_EQ(removal.removed.files, files);
    EXPECT_TRUE(removal.removed.rootRemoved);
    ASSERT_FALSE(removal.removed.folders.empty());
    // Folders are reported from the inside out: the parent wyniki, emptied once pawel is gone,
    // comes last, and the start directory is not among them.
    EXPECT_EQ(removal.removed.folders.back(), start.path() / "wyniki");
    EXPECT_EQ(Files(start.path()), std::set<std::string>{"stat.dat"});
    EXPECT_FALSE(fs::exists(start.path() / "wyniki"));
}

TEST(RemoveSite, KeepsTheUsersFilesAndTheirFolders) {
    ScratchDirectory start;
    const Players players = {PlayerAt("wyniki")};
    GenerateSite(start.path(), players.front(), Dates(), kDay);
    const fs::path root = start.path() / "wyniki";
    WriteBytes(root / "stats" / "moje.html", "moje");
    // Looks like an opponent's page, but no game of this player names that opponent, so it counts
    // as the user's file.
    WriteBytes(root / "players" / "Stary.Rywal.html", "strona rywala, którego już nie ma");
    // Empty from the start, not emptied by the removal, so it must stay.
    fs::create_directory(root / "zdjecia");

    const SiteRemoval removal = RemoveSite(start.path(), players.front(), players);
    EXPECT_FALSE(removal.removed.rootRemoved);
    EXPECT_EQ(removal.removed.leftInRoot,
              (std::vector<std::string>{"players", "stats", "zdjecia"}));
    EXPECT_EQ(Files(root), (std::set<std::string>{"players/Stary.Rywal.html", "stats/moje.html"}));
    EXPECT_FALSE(fs::exists(root / "frames"));
    EXPECT_EQ(ReadBytes(root / "stats" / "moje.html"), "moje");
}

TEST(RemoveSite, NeverTouchesAFolderOrAPageAnotherPlayersSiteHas) {
    ScratchDirectory start;
    // Ola's site is the same folder as Jan's; Ewa's root is Jan's folder of opponents.
    Players players = {PlayerAt("wyniki"), PlayerAt("./wyniki\\", "Ola Pies"),
                       PlayerAt("wyniki/players", "Ewa Iks")};
    for (const Player_& player : players) GenerateSite(start.path(), player, Dates(), kDay);
    const std::set<std::string> before = Files(start.path());
    const fs::path ewa = start.path() / "wyniki" / "players";
    std::set<std::string> ewasPages;
    // Picks the names present on disk, since this generation ran without extras.
    for (const std::string& page : SitePageNames(players.back()))
        if (fs::is_regular_file(ewa / page)) ewasPages.insert(page);
    const std::vector<std::string> names = SitePageNames(players.back());
    const auto extras = std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return name.starts_with("extras/");
    });
    ASSERT_GT(extras, 0);
    // Guards the loop further down: were pages missing here, their loss would go unnoticed.
    ASSERT_EQ(ewasPages.size(), names.size() - static_cast<std::size_t>(extras))
        << "all but extras/";

    const SiteRemoval shared = RemoveSite(start.path(), players.front(), players);
    // Compares addresses: sharedWith points at Ola's entry in the list passed in. With the folder
    // shared, nothing at all is removed.
    EXPECT_EQ(shared.sharedWith, &*std::next(players.begin()));
    EXPECT_EQ(Files(start.path()), before);

    // Without Ola only the nesting is left, and the removal goes ahead around Ewa's pages.
    players.erase(std::next(players.begin()));
    const SiteRemoval nested = RemoveSite(start.path(), players.front(), players);
    EXPECT_EQ(nested.sharedWith, nullptr);
    // Jan's players/index.html and Ewa's index.html are one path, wyniki/players/index.html. Jan's
    // opponent pages lie directly in that folder, Ewa's one level deeper, so no other name
    // coincides.
    EXPECT_EQ(nested.keptForOthers, 1u) << "players/index.html is Ewa's start page too";
    for (const std::string& page : ewasPages) EXPECT_TRUE(fs::is_regular_file(ewa / page)) << page;
    EXPECT_FALSE(fs::exists(start.path() / "wyniki" / "frames" / "top.html"));
    EXPECT_EQ(nested.removed.leftInRoot, std::vector<std::string>{"players"});
}

TEST(RemoveSite, FollowsNoLink) {
    ScratchDirectory start;
    const Players players = {PlayerAt("wyniki")};
    GenerateSite(start.path(), players.front(), Dates(), kDay);
    const fs::path root = start.path() / "wyniki";
    const fs::path elsewhere = start.path() / "gdzie-indziej";
    fs::create_directory(elsewhere);
    // Reached through the link below, this is frames/top.html, a page name of the site, so a
    // removal that followed the link would delete it.
    WriteBytes(elsewhere / "top.html", "cudze");
    // The real folder has to go first, as a link cannot be created over an existing path.
    fs::remove_all(root / "frames");
    std::error_code error;
    fs::create_directory_symlink(elsewhere, root / "frames", error);
    // Some systems or accounts may not create links; the test is then skipped, not failed.
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    fs::remove(root / "index.html");
    fs::create_symlink(elsewhere / "top.html", root / "index.html", error);

    const SiteRemoval removal = RemoveSite(start.path(), players.front(), players);
    EXPECT_EQ(ReadBytes(elsewhere / "top.html"), "cudze");
    EXPECT_TRUE(fs::is_symlink(root / "frames"));
    EXPECT_TRUE(fs::is_symlink(root / "index.html"));
    // The links themselves stay as well and are reported like the user's own files, which also
    // keeps the root folder.
    EXPECT_EQ(removal.removed.leftInRoot, (std::vector<std::string>{"frames", "index.html"}));
}

}  // namespace
}  // namespace rach::site
