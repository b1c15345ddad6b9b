#pragma once
// stats/tours.html: one row per tournament with wins, losses, draws, the averages and the
// tournament ranking, then the total row.

#include <string>

#include "model/records.h"
#include "platform/regional_dates.h"

namespace rach::site {

std::string TourSummaryPage(const Player_& player, const RegionalDates& dates);

// Fixed point with two decimals and "." in every locale, as "%.2f" prints in the C locale.
std::string FixedTwoDecimals(double value);

}  // namespace rach::site
