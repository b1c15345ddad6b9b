#pragma once
// The head-to-head tally of the opponent pages is counted in half points and shown in points.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rach::site {

// Half of halves, as C's "%g" prints that double, whatever the locale.
std::string HalfPointsText(std::int64_t halves);
// The same text written at out (at most kHalfPointsRoom bytes); returns its end.
inline constexpr std::size_t kHalfPointsRoom = 32;
char* HalfPointsTextAt(char* out, std::int64_t halves);

}  // namespace rach::site
