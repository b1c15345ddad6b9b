// Where players' sites meet on disk: one folder, or one root in the other's site folders; which
// sites may be generated at the same time; which club members are linked.

#include "site/site_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rach::site {
namespace {

TEST(SitesMeet, WhenOneRootLiesInTheOthersSiteFoldersOrIsTheirs) {
    const struct {
        const char* directory;
        const char* other;
        SitesMeet how;
    } cases[] = {
        {"x", "X", SitesMeet::sameFolder},
        {"x/", "x\\.", SitesMeet::sameFolder},
        {"x/players", "x", SitesMeet::insideOther},
        {"x\\PLAYERS\\deep", "x", SitesMeet::insideOther},
        {"x/stats", "x", SitesMeet::insideOther},
        {"x/extras", "x", SitesMeet::insideOther},
        {"x/index.html", "x", SitesMeet::insideOther},  // a folder where a page must be
        {"x", "x/players", SitesMeet::aroundOther},
        {"players", ".", SitesMeet::insideOther},  // the start directory as a site root
        // Merely within the other's root folder: the writer writes nothing there.
        {"x/jan", "x", SitesMeet::apart},
        {"x/players2", "x", SitesMeet::apart},
        {"xy/players", "x", SitesMeet::apart},
        {"jan", ".", SitesMeet::apart},
        {"a", "b", SitesMeet::apart},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HowSitesMeet(c.directory, c.other), c.how) << c.directory << " / " << c.other;
}

TEST(SitesMeet, EveryLaterPlayerIsPairedWithTheFirstItMeets) {
    std::vector<Player_> players = {
        {"A", "x", {}}, {"B", "x/players", {}}, {"C", "y", {}}, {"D", "y/jan", {}},
        {"E", "X", {}}, {"F", "z/stats", {}},   {"G", "z", {}},
    };
    std::vector<const Player_*> list;
    for (const Player_& player : players) list.push_back(&player);
    const std::vector<MeetingSites> pairs = SitesThatMeet(list);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first->name, "A");
    EXPECT_EQ(pairs[0].second->name, "B");
    EXPECT_EQ(pairs[0].how, SitesMeet::insideOther);
    EXPECT_EQ(pairs[1].first->name, "A");
    EXPECT_EQ(pairs[1].second->name, "E");
    EXPECT_EQ(pairs[1].how, SitesMeet::sameFolder);
    EXPECT_EQ(pairs[2].first->name, "F");
    EXPECT_EQ(pairs[2].second->name, "G");
    EXPECT_EQ(pairs[2].how, SitesMeet::aroundOther);

    const Players database(players.begin(), players.end());
    const SiteMeeting meeting = SiteMeetingFor(database, "y/extras", nullptr);
    ASSERT_NE(meeting.other, nullptr);
    EXPECT_EQ(meeting.other->name, "C");
    EXPECT_EQ(meeting.how, SitesMeet::insideOther);
    EXPECT_EQ(SiteMeetingFor(database, "y/ola", nullptr).other, nullptr);
}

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

// The club page links a member only where its folder holds its own pages: not where its site
// meets another player's (with tournaments or without), unless it was just generated.
TEST(ClubMembers, MembersWhoseSitesMeetAnotherAreUnlinkedUnlessJustGenerated) {
    Players players;
    const auto add = [&](const char* name, const char* directory, bool tours) -> const Player_* {
        Player_& player = players.emplace_back(Player_{name, directory, {}});
        if (tours) player.tours.emplace_back();
        return &player;
    };
    const Player_* alone = add("A", "a", true);
    const Player_* same = add("B", "b", true);
    const Player_* sameAgain = add("C", "B", true);
    const Player_* nested = add("D", "b/players", true);
    add("E", "e", false);
    const Player_* besideNoTours = add("F", "e/", true);
    const Player_* withinOnly = add("G", "a/jan", true);
    const struct {
        std::vector<const Player_*> generated;
        std::vector<const Player_*> unlinked;
    } cases[] = {
        {{}, {same, sameAgain, nested, besideNoTours}},
        {{sameAgain}, {same, nested, besideNoTours}},
        {{same, besideNoTours}, {sameAgain, nested}},
    };
    for (const auto& c : cases) {
        const ClubMembers club = ClubMembersOf(players, c.generated);
        EXPECT_EQ(club.members, (std::vector<const Player_*>{alone, same, sameAgain, nested,
                                                             besideNoTours, withinOnly}));
        EXPECT_EQ(club.unlinked, c.unlinked);
    }
}

}  // namespace
}  // namespace rach::site
