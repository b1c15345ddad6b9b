#pragma once
// Where players' sites meet on disk. Two sites meet when their roots are one folder, or when the
// root of one lies at a folder or page of the other's site (its players/, stats/, extras/ or a
// page's name): generating one would then replace pages of the other, and removing one would
// take them away. Roots merely one inside the other's root folder ("x" and "x/jan") stay apart:
// the site writer writes nothing there. Folders are compared as Windows compares them
// (SiteFolderKey). The window, the command line, the batch and the removal ask this one place.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace rach::site {

enum class SitesMeet {
    apart,
    sameFolder,   // one root folder
    insideOther,  // the first root lies in the other's site
    aroundOther,  // the other's root lies in the first one's site
};
SitesMeet HowSitesMeet(std::string_view directory, std::string_view otherDirectory);

struct SiteMeeting {
    const Player_* other = nullptr;  // null: the site meets no other
    SitesMeet how = SitesMeet::apart;
};
// The first player other than except whose site the one at directory would meet, and how.
SiteMeeting SiteMeetingFor(const Players& players, const std::string& directory,
                           const Player_* except);

struct MeetingSites {
    const Player_* first;   // earlier in the list
    const Player_* second;  // its site meets first's as how says of second
    SitesMeet how;
};
// Every pair of the players whose sites meet, each later player with the earliest it meets, in
// list order; as cheap as a few look-ups a player, for a club of thousands.
std::vector<MeetingSites> SitesThatMeet(const std::vector<const Player_*>& players);

// A player other than except whose site root is the same folder as directory's; null when
// there is none. One folder holding two players' sites would have one replace the other.
const Player_* PlayerWithSiteFolder(const Players& players, const std::string& directory,
                                    const Player_* except);

// The players, in the order given, in groups whose site roots may share a file: the same
// directory (also written with "\", other letter case, "." parts) or one inside the other
// (grouping more than meeting sites do costs only time). Two players of a group are never
// generated at the same time.
std::vector<std::vector<std::size_t>> SiteRootGroups(const std::vector<const Player_*>& players);

// Who the club page names, and whom it names without a link: a member's folder may hold
// another player's pages where their sites meet, unless that member's site was just generated
// (it then holds that member's own pages, written last).
struct ClubMembers {
    std::vector<const Player_*> members;   // the players with tournaments, in list order
    std::vector<const Player_*> unlinked;  // members whose folder may hold another's pages
};
ClubMembers ClubMembersOf(const Players& players, const std::vector<const Player_*>& generated);

}  // namespace rach::site
