#pragma once
// A date-time value: days since 1899-12-30, the time of day as the fraction.

#include <optional>

namespace rach {

using DateTime = double;

struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Fails for a day that does not exist or a year outside 1..9999.
std::optional<DateTime> EncodeDate(int year, int month, int day);
// The calendar day of a value, its fraction ignored.
CivilDate DecodeDate(DateTime value);
// Fails for a time outside 0:00:00..23:59:59.
std::optional<double> EncodeTime(int hour, int minute, int second);

}  // namespace rach
