#pragma once
// The head-to-head tally of the opponent pages is counted in half points and shown in points.

#include <cstdint>
#include <string>

namespace rach::site {

// Half of halves, as C's "%g" prints that double, whatever the locale.
std::string HalfPointsText(std::int64_t halves);

}  // namespace rach::site
