#pragma once
// The regional settings of the tests, with a fixed today, so that two-digit years and the
// generation date read the same on every day the suite runs.

#include <string_view>

#include "base/date_time.h"
#include "platform/clock.h"
#include "platform/regional_dates.h"

namespace rach::testing {

// 22 December 2026.
DateTime TestToday();
// 22 December 2026, 12:00:00: the moment of the saves (and of their copies) in the tests.
LocalTime TestNow();

// The formats of a locale as the programs make them, with TestToday as today.
RegionalDates TestDates(std::string_view locale = "pl_PL");
// TestDates("pl_PL"), made once for the whole test program.
const RegionalDates& PolishTestDates();

}  // namespace rach::testing
