#pragma once
// The wall clock. Only the start of a program asks it; everything below takes today as a value.

#include "base/date_time.h"

namespace rach {

// Today's local date, without a time of day.
DateTime Today();

}  // namespace rach
