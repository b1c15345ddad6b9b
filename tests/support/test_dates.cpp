/*
 * Pins the tests to one day; TestToday and TestNow each spell it out and must change together.
 */
#include "support/test_dates.h"

namespace rach::testing {

DateTime TestToday() { return *EncodeDate(2026, 12, 22); }

LocalTime TestNow() { return {{2026, 12, 22}, 12, 0, 0}; }

RegionalDates TestDates(std::string_view locale) { return RegionalDates(locale, TestToday()); }

const RegionalDates& PolishTestDates() {
    // Initialized on the first call, even when threads race for it.
    static const RegionalDates dates = TestDates("pl_PL");
    return dates;
}

}  // namespace rach::testing
