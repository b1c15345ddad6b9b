/*
 * Removes a player's site by listing the page names a site of that player can have and handing
 * them to SiteWriter::RemoveFiles. A root shared with another player ends the removal before
 * anything is deleted. Where sites merely overlap, the pages that belong to another player too are
 * first taken off the list.
 */
#include "site/site_removal.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "platform/path_text.h"
#include "site/generators.h"
#include "site/site_folders.h"

namespace rach::site {

namespace {

// Joins root and page before making the key, so page "stats/a" of "x" and page "a" of "x/stats"
// come out equal.
std::string PageKey(const std::string& directory, const std::string& page) {
    return SiteFolderKey(directory + "/" + page);
}

}  // namespace

bool SiteRootExists(const std::filesystem::path& startDirectory, const std::string& directory) {
    // With an error code passed, a failed query gives a type that is neither of the two below, and
    // the answer is false instead of an exception.
    std::error_code error;
    const SiteWriter writer(startDirectory, directory);
    // A link in the root's place is a site the user must be told is not followed.
    const std::filesystem::file_type type =
        std::filesystem::symlink_status(writer.root(), error).type();
    return type == std::filesystem::file_type::directory ||
           type == std::filesystem::file_type::symlink;
}

SiteRemoval RemoveSite(const std::filesystem::path& startDirectory, const Player_& player,
                       const Players& players) {
    const SiteWriter writer(startDirectory, player.directory);
    SiteRemoval removal;
    removal.root = writer.root();
    removal.sharedWith = PlayerWithSiteFolder(players, player.directory, &player);
    if (removal.sharedWith != nullptr) return removal;

    // A site inside another one's site folders (or holding one) may have a page at the same
    // place.
    std::set<std::string> othersPages;
    for (const Player_& other : players) {
        if (&other == &player ||
            HowSitesMeet(player.directory, other.directory) == SitesMeet::apart)
            continue;
        for (const std::string& page : SitePageNames(other))
            othersPages.insert(PageKey(other.directory, page));
    }
    std::vector<std::string> pages = SitePageNames(player);
    // The pages to remove move to the front and the rest is counted before the erase: of 10 pages
    // with 2 shared, keptForOthers is 2 and 8 go to the writer.
    const auto others = std::remove_if(pages.begin(), pages.end(), [&](const std::string& page) {
        return othersPages.contains(PageKey(player.directory, page));
    });
    removal.keptForOthers = static_cast<std::size_t>(pages.end() - others);
    pages.erase(others, pages.end());
    removal.removed = writer.RemoveFiles(pages);
    return removal;
}

}  // namespace rach::site
