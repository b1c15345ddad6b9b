// Where players' sites meet on disk: one folder, or one root in the other's site folders.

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
        {"A", "x", {}},         {"B", "x/players", {}}, {"C", "y", {}},
        {"D", "y/jan", {}},     {"E", "X", {}},         {"F", "z/stats", {}},
        {"G", "z", {}},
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

}  // namespace
}  // namespace rach::site
