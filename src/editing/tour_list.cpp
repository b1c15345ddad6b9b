/*
 * Places tournaments in a player's date-ordered chain, finds them by list index and formats their
 * list lines.
 */
#include "editing/tour_list.h"

#include <cassert>
#include <iterator>

#include "platform/regional_dates.h"

namespace rach {

Tours::iterator TourAt(Tours& tours, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tours.size()) return tours.end();
    return std::next(tours.begin(), index);
}

std::size_t InsertTourByDate(Tours& tours, Tours& single) {
    assert(single.size() == 1);
    const DateTime date = single.front().date;
    std::size_t position = 0;
    auto before = tours.begin();
    // Whole DateTime values are compared, so a time of day counts too; equal values are passed,
    // which keeps earlier entries first.
    while (before != tours.end() && !(before->date > date)) {
        ++before;
        ++position;
    }
    tours.splice(before, single);
    return position;
}

std::string TourListLine(const Tour_& tour, const RegionalDates& dates) {
    std::string line(tour.name);
    // A 20-character name gets 5 blanks here and one below, so its date starts at character 27.
    if (line.size() < 25) line.append(25 - line.size(), ' ');
    line += ' ';
    line += dates.LongDate(tour.date);
    return line;
}

}  // namespace rach
