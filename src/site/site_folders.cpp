#include "site/site_folders.h"

#include <map>
#include <set>

#include "platform/path_text.h"
#include "site/generators.h"

namespace rach::site {

namespace {

// The first parts (folder or page names, as keys) of every site's files below its root; the
// opponent pages all lie in one folder, so a player without opponents shows them all.
const std::set<std::string>& SiteEntryKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> entries;
        for (const std::string& name : SitePageNames(Player_{}))
            entries.insert(SiteFolderKey(name.substr(0, name.find('/'))));
        return entries;
    }();
    return keys;
}

// Whether the root of key lies in the site whose root is outer (both SiteFolderKey keys).
bool InSiteOf(const std::string& key, const std::string& outer) {
    if (outer.empty()) {
        if (key.empty()) return false;
    } else if (!(key.size() > outer.size() && key.starts_with(outer) && key[outer.size()] == '/')) {
        return false;
    }
    const std::string below = key.substr(outer.empty() ? 0 : outer.size() + 1);
    return SiteEntryKeys().contains(below.substr(0, below.find('/')));
}

SitesMeet HowKeysMeet(const std::string& key, const std::string& other) {
    if (key == other) return SitesMeet::sameFolder;
    if (InSiteOf(key, other)) return SitesMeet::insideOther;
    if (InSiteOf(other, key)) return SitesMeet::aroundOther;
    return SitesMeet::apart;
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
        for (auto it = seen.lower_bound(prefix);
             !met && it != seen.end() && it->first.starts_with(prefix); ++it) {
            if (HowKeysMeet(key, it->first) == SitesMeet::aroundOther) {
                met = it->second;
                how = SitesMeet::aroundOther;
            }
        }
        if (met) pairs.push_back({met, player, how});
        seen.try_emplace(key, player);
    }
    return pairs;
}

}  // namespace rach::site
