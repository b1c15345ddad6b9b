/*
 * Decides from the folder keys of players' directories which sites overlap. Two rules are in use.
 * The exact one, HowKeysMeet, also asks whether the inner root lies at a name that a site itself
 * uses, and it serves the look-ups, the pairs and the club page. SiteRootGroups has a wider one: a
 * root anywhere above another puts both in one group, through a union of key numbers. Players are
 * told apart by address, so the pointers passed in must point at the same objects as the list.
 */
#include "site/site_folders.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "platform/path_text.h"
#include "site/generators.h"

namespace rach::site {

namespace {

// The first parts (folder or page names, as keys) of every site's files below its root; the
// opponent pages all lie in one folder, so a player without opponents shows them all.
const std::set<std::string>& SiteEntryKeys() {
    // Built on the first call and kept, as the names need no particular player. C++ lets one
    // thread build a static local while others wait, so concurrent first calls are fine.
    static const std::set<std::string> keys = [] {
        std::set<std::string> entries;
        // A page name without a slash is taken whole, since find then gives npos; "stats/a" gives
        // "stats".
        for (const std::string& name : SitePageNames(Player_{}))
            entries.insert(SiteFolderKey(name.substr(0, name.find('/'))));
        return entries;
    }();
    return keys;
}

// Whether the root of key lies in the site whose root is outer (both SiteFolderKey keys).
bool InSiteOf(const std::string& key, const std::string& outer) {
    // An empty outer has no slash after it to look for, and a longer key is below it. Elsewhere
    // the slash test keeps "xy" from counting as inside "x".
    if (outer.empty()) {
        if (key.empty()) return false;
    } else if (!(key.size() > outer.size() && key.starts_with(outer) && key[outer.size()] == '/')) {
        return false;
    }
    // With outer "x", the key "x/stats/a" leaves "stats/a", and its first part "stats" is what
    // gets looked up.
    const std::string below = key.substr(outer.empty() ? 0 : outer.size() + 1);
    return SiteEntryKeys().contains(below.substr(0, below.find('/')));
}

// Equal keys have to be asked about first: InSiteOf wants a strictly longer key, so it would call
// them apart.
SitesMeet HowKeysMeet(const std::string& key, const std::string& other) {
    if (key == other) return SitesMeet::sameFolder;
    if (InSiteOf(key, other)) return SitesMeet::insideOther;
    if (InSiteOf(other, key)) return SitesMeet::aroundOther;
    return SitesMeet::apart;
}

// Union-find over the numbers 0 to size - 1. An element that is its own parent stands for its set.
class DisjointSets {
public:
    explicit DisjointSets(std::size_t size) : parent_(size) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    // Shortens the path as it climbs: each step hangs i on its grandparent and moves there. Calls
    // therefore change parent_, though not which set an element is in.
    std::size_t Find(std::size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    // Joining two members of one set changes nothing, as the representative becomes its own parent
    // again.
    void Join(std::size_t a, std::size_t b) { parent_[Find(a)] = Find(b); }

private:
    std::vector<std::size_t> parent_;
};

// The key's folder names, one after another.
std::vector<std::string> KeyParts(const std::string& key) {
    std::vector<std::string> parts;
    for (std::size_t begin = 0; begin < key.size();) {
        const std::size_t end = std::min(key.find('/', begin), key.size());
        parts.push_back(key.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// A slash follows each part, the last one too: for "a/b", count 0 gives "", 1 gives "a/" and 2
// gives "a/b/". Keys made here match only others made here.
std::string Joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count; ++i) key.append(parts[i]).push_back('/');
    return key;
}

}  // namespace

SitesMeet HowSitesMeet(std::string_view directory, std::string_view otherDirectory) {
    return HowKeysMeet(SiteFolderKey(directory), SiteFolderKey(otherDirectory));
}

SiteMeeting SiteMeetingFor(const Players& players, const std::string& directory,
                           const Player_* except) {
    const std::string key = SiteFolderKey(directory);
    for (const Player_& player : players) {
        if (&player == except) continue;
        if (const SitesMeet how = HowKeysMeet(key, SiteFolderKey(player.directory));
            how != SitesMeet::apart)
            return {&player, how};
    }
    return {};
}

std::vector<MeetingSites> SitesThatMeet(const std::vector<const Player_*>& players) {
    // Each root by its key, the first player of it: a later one meets it when its key is that
    // key, or a folder above its own, or one below it (found among the keys that start so).
    std::map<std::string, const Player_*> seen;
    std::vector<MeetingSites> pairs;
    for (const Player_* player : players) {
        const std::string key = SiteFolderKey(player->directory);
        const Player_* met = nullptr;
        SitesMeet how = SitesMeet::apart;
        if (const auto same = seen.find(key); same != seen.end()) {
            met = same->second;
            how = SitesMeet::sameFolder;
        }
        // The folders above this root: "", "a", "a/b" of "a/b/c".
        for (std::size_t end = 0; !met;) {
            // For "a/b/c" end runs 0, 1, 3, 5. The last round takes the whole key, which was not
            // found above and so finds nothing.
            const std::string outer = key.substr(0, end);
            if (const auto found = seen.find(outer);
                found != seen.end() && HowKeysMeet(key, outer) == SitesMeet::insideOther) {
                met = found->second;
                how = SitesMeet::insideOther;
            }
            if (end >= key.size()) break;
            end = key.find('/', end + 1);
            if (end == std::string::npos) end = key.size();
        }
        // The roots below this one: those whose keys start with it.
        const std::string prefix = key.empty() ? std::string() : key + "/";
        // The map is sorted, so keys with this prefix stand together and the walk stops at the
        // first without it. The slash in "a/" leaves out "ab". An empty key has an empty prefix
        // and may walk the whole map.
        for (auto it = seen.lower_bound(prefix);
             !met && it != seen.end() && it->first.starts_with(prefix); ++it) {
            if (HowKeysMeet(key, it->first) == SitesMeet::aroundOther) {
                met = it->second;
                how = SitesMeet::aroundOther;
            }
        }
        // At most one pair for a player, however many sites it meets.
        if (met) pairs.push_back({met, player, how});
        seen.try_emplace(key, player);
    }
    return pairs;
}

const Player_* PlayerWithSiteFolder(const Players& players, const std::string& directory,
                                    const Player_* except) {
    const std::string key = SiteFolderKey(directory);
    for (const Player_& player : players)
        if (&player != except && SiteFolderKey(player.directory) == key) return &player;
    return nullptr;
}

// Numbers the distinct roots, joins each with the roots above it, then collects players by set.
// For "a/b", "c", "a" the numbers are 0, 1, 2; the prefix "a/" of root 0 finds root 2, so the
// groups are {0, 2} and {1}.
std::vector<std::vector<std::size_t>> SiteRootGroups(const std::vector<const Player_*>& players) {
    std::map<std::string, std::size_t> keyIndex;  // each distinct root, numbered
    std::vector<std::vector<std::string>> keyParts;
    std::vector<std::size_t> playerKey;
    for (const Player_* player : players) {
        std::vector<std::string> parts = KeyParts(SiteFolderKey(player->directory));
        const std::string key = Joined(parts, parts.size());
        const auto [found, added] = keyIndex.try_emplace(key, keyParts.size());
        if (added) keyParts.push_back(std::move(parts));
        playerKey.push_back(found->second);
    }
    DisjointSets sets(keyParts.size());
    // Stopping below the full count keeps a root from finding itself. Count 0 looks up "", so a
    // player with an empty key draws all the others into one group.
    for (std::size_t key = 0; key < keyParts.size(); ++key)
        for (std::size_t count = 0; count < keyParts[key].size(); ++count)
            if (const auto outer = keyIndex.find(Joined(keyParts[key], count));
                outer != keyIndex.end())
                sets.Join(key, outer->second);

    std::vector<std::vector<std::size_t>> groups;
    std::map<std::size_t, std::size_t> groupOfSet;
    for (std::size_t i = 0; i < players.size(); ++i) {
        // A set seen for the first time takes the next group index. Groups therefore follow their
        // first players, and indexes inside a group rise, which keeps the given order.
        const auto [found, added] = groupOfSet.try_emplace(sets.Find(playerKey[i]), groups.size());
        if (added) groups.emplace_back();
        groups[found->second].push_back(i);
    }
    return groups;
}

ClubMembers ClubMembersOf(const Players& players, const std::vector<const Player_*>& generated) {
    ClubMembers club;
    std::vector<const Player_*> everyone;
    for (const Player_& player : players) {
        // Players without tours are asked about too, since a member's folder can meet theirs; they
        // just do not become members.
        everyone.push_back(&player);
        if (!player.tours.empty()) club.members.push_back(&player);
    }
    std::set<const Player_*> meeting;
    for (const MeetingSites& pair : SitesThatMeet(everyone)) {
        meeting.insert(pair.first);
        meeting.insert(pair.second);
    }
    // Walking the members rather than the set, which is ordered by address, keeps unlinked in list
    // order.
    for (const Player_* member : club.members)
        if (meeting.contains(member) &&
            std::find(generated.begin(), generated.end(), member) == generated.end())
            club.unlinked.push_back(member);
    return club;
}

}  // namespace rach::site
