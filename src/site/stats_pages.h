#pragma once
// The stats directory: the record menu page and the fourteen record pages. GenerateStatsPages
// (site/generators.h) writes them and then the tournament summary.

#include <string>

#include "model/records.h"
#include "platform/regional_dates.h"
#include "site/record_tables.h"

namespace rach::site {

// stats/index.html: the summary link, then one link per record page.
std::string StatsMenuPage(const Player_& player);
// One record page: its heading, the header row and a row per filled slot.
std::string RecordPage(const RecordTable& table, const Player_& player, const RegionalDates& dates);

}  // namespace rach::site
