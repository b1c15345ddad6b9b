#pragma once
// The wall clock. Only the start of a program asks it; everything below takes today as a value.

#include "base/date_time.h"

namespace rach {

// Today's local date, without a time of day.
DateTime Today();

// A moment of the local wall clock, to the second.
struct LocalTime {
    CivilDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

LocalTime Now();

}  // namespace rach
