// Which players' sites may be generated at the same time.

#include "site/site_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rach::site {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

Groups GroupsOf(const std::vector<std::string>& directories) {
    std::vector<Player_> players;
    for (const std::string& directory : directories) players.push_back({"Gracz", directory, {}});
    std::vector<const Player_*> pointers;
    for (const Player_& player : players) pointers.push_back(&player);
    return SiteRootGroups(pointers);
}

TEST(SiteRootGroups, RootsThatMayShareAFileAreOneGroupInTheOrderGiven) {
    const struct {
        std::vector<std::string> directories;
        Groups groups;
    } cases[] = {
        {{"a", "b", "c"}, {{0}, {1}, {2}}},
        {{"a", "b", "a"}, {{0, 2}, {1}}},
        {{"a", "A", "a/", "./a", "a."}, {{0, 1, 2, 3, 4}}},
        {{"x\\y", "x/y", "x/z"}, {{0, 1}, {2}}},
        {{"c/d", "e", "c"}, {{0, 2}, {1}}},         // one inside the other
        {{"c/d/e", "c/f", "c"}, {{0, 1, 2}}},       // both inside the third
        {{"\xA5", "\xB9", "\xA3"}, {{0, 1}, {2}}},  // Ą and ą, Ł
        {{"ab", "abc"}, {{0}, {1}}},                // a prefix of the text only
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupsOf(c.directories), c.groups) << ::testing::PrintToString(c.directories);
}

}  // namespace
}  // namespace rach::site
