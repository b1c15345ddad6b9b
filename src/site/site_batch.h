#pragma once
// The sites of many players at once, on several threads, each written as GenerateSite writes
// it alone.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "model/records.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/site_folders.h"

namespace rach::site {

// Generates each player's site with up to `jobs` threads (at least one; with more than one, each
// site on one of them, as options.threads 1 does it alone); the players of one
// group one after another in the order given, so the pages are those of generating all in that
// order; the groups with the most games are taken first, so no large site is left to the end.
// One failure does not stop the others. Returns, for each player in order, the failure's
// message (UTF-8), empty when the site was written. With pages, also each player's pages written
// and kept (of a failed site, those up to the failure).
std::vector<std::string> GenerateSites(const std::filesystem::path& startDirectory,
                                       const std::vector<const Player_*>& players,
                                       const RegionalDates& dates, DateTime today,
                                       const SiteOptions& options, std::size_t jobs,
                                       std::vector<PageCounts>* pages = nullptr);

}  // namespace rach::site
