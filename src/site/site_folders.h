#pragma once
// Where players' sites meet on disk. Two sites meet when their roots are one folder, or when the
// root of one lies at a folder or page of the other's site (its players/, stats/, extras/ or a
// page's name): generating one would then replace pages of the other, and removing one would
// take them away. Roots merely one inside the other's root folder ("x" and "x/jan") stay apart:
// the site writer writes nothing there. Folders are compared as Windows compares them
// (SiteFolderKey). The window and the command line ask this one place.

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

}  // namespace rach::site
