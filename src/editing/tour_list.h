#pragma once
// The tournament chain of one player: date-ordered placement and the lines of the list box.

#include <cstddef>
#include <list>
#include <string>

#include "model/records.h"

namespace rach {

class RegionalDates;

// The tournament at a list index (0 = first); end() when the index is outside the chain.
Tours::iterator TourAt(Tours& tours, int index);

// Moves the single tournament of `single` into `tours`, after every tournament whose date is
// earlier or the same and before the first later one. Returns its new position.
std::size_t InsertTourByDate(Tours& tours, Tours& single);

// The name padded with blanks to 25 characters (a longer one is kept whole), a blank and the
// date in the long format. Windows-1250.
std::string TourListLine(const Tour_& tour, const RegionalDates& dates);

}  // namespace rach
