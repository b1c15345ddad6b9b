#pragma once
// The generators of one player's statistics site and the entry point that runs them in order.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/worker_pool.h"
#include "model/records.h"
#include "platform/regional_dates.h"
#include "site/site_writer.h"

namespace rach::site {

// What a site holds beyond the classic pages, and how it is generated.
struct SiteOptions {
    // The "Wykresy i bilanse" section in extras/ and its link in the left menu.
    bool extras = false;
    // How many threads may build and write the pages at once: 0 lets the generation choose
    // (one for a small site, else up to kMostSiteThreads and never more than the cores), 1 does
    // everything on the calling thread. The site is the same bytes whatever the number.
    std::size_t threads = 0;
};

// The root's menu, the frame set, the title bar and the opponents' top page.
void GenerateFrames(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                    DateTime today, const SiteOptions& options = {});
// The opponent index and one page per opponent, shared by the workers when given (else all on
// the calling thread); once stop is true no further page is begun.
void GeneratePlayersPages(const SiteWriter& writer, const Player_& player,
                          const RegionalDates& dates, WorkerPool* workers = nullptr,
                          const std::atomic<bool>* stop = nullptr);
// The record tables and the tournament summary.
void GenerateStatsPages(const SiteWriter& writer, const Player_& player,
                        const RegionalDates& dates);

// The "Wykresy i bilanse" section: extras/ with its stylesheet and pages.
void GenerateExtrasPages(const SiteWriter& writer, const Player_& player,
                         const RegionalDates& dates);

// klub/ with its stylesheet and script under the start directory (ClubPages: index.html and,
// for a large club, each member's pair page; pair pages of an earlier, larger club removed), for
// the members given (the players with tournaments); those in unlinked (not generated, their
// folder shared with another player) are named without a link, which would lead to another
// player's pages, and so is every member whose site has no start page on the disk. A member
// whose site has its "Wykresy i bilanse" is linked to it too.
// Throws FileError when they cannot be written or when a member's own site is in klub/.
void GenerateClubPage(const std::filesystem::path& startDirectory,
                      const std::vector<const Player_*>& members, const RegionalDates& dates,
                      const std::vector<const Player_*>& unlinked = {});

// The club page's folder under the start directory and the files GenerateClubPage writes there.
inline constexpr std::string_view kClubFolder = "klub";
std::vector<std::string> ClubPageNames();

// Removes what GenerateExtrasPages wrote, so a site generated without the section has none.
void RemoveExtrasPages(const SiteWriter& writer);

// The files each generator writes for the player, added to names as suffixes of the site root
// ("/" between folders), named as the generator names them.
void AddFramePageNames(std::vector<std::string>& names);
void AddPlayersPageNames(const Player_& player, std::vector<std::string>& names);
void AddStatsPageNames(std::vector<std::string>& names);
void AddExtrasPageNames(std::vector<std::string>& names);
// Every file GenerateSite writes for the player, with the section or without it: the files that
// are the program's own in the player's site root, and only those.
std::vector<std::string> SitePageNames(const Player_& player);

// Runs the three, then the section when the options ask for it (else removes an earlier one);
// throws FileError (what() UTF-8, names the path and reason) on the first failure. A large site
// has its parts done at once on threads of their own and its opponent pages shared by several;
// a failure then is still the first one in the order of the pages (frames, opponents, stats,
// section), and no opponent page is begun once the frames or an earlier page failed.
// Nothing is written outside the site root.
// Returns how many pages were written and how many were there already as they are.
// The same into a writer of the player's site root, whose counts then tell the pages so far also
// after a failure.
void GenerateSite(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                  DateTime today, const SiteOptions& options = {});
PageCounts GenerateSite(const std::filesystem::path& startDirectory, const Player_& player,
                        const RegionalDates& dates, DateTime today,
                        const SiteOptions& options = {});

}  // namespace rach::site
