#pragma once
// How stat.dat writes and reads its dates, over the regional date formats: the short format
// with the year in full, year-month-day where even that would not read back, and day.month.year
// with dots read under any settings (the files made under Polish ones).

#include <optional>
#include <string>
#include <string_view>

#include "base/date_pattern.h"
#include "base/date_time.h"
#include "platform/regional_dates.h"

namespace rach {

// The format of one stat.dat's dates when it is not the current one: the shape its dates are
// written in, the year in full. Nothing: the current format (a new file, or one written as
// that format writes).
using StoredDateFormat = std::optional<DateShape>;

class StoredDates {
public:
    explicit StoredDates(const RegionalDates& dates);

    // The day as stat.dat keeps it: the short format with the year in full (four digits at
    // least), since a two-digit year would read back in another century. Where even that does
    // not read back (blanks or marks between the fields, other digits), year-month-day.
    std::string StoredDate(DateTime value) const;
    // The day as a stat.dat of that format keeps it.
    std::string StoredDate(DateTime value, const StoredDateFormat& format) const;
    // The shape StoredDate writes.
    const DateShape& StoredShape() const { return shape_; }
    // The shape in which ShapedDate writes every day exactly as StoredDate(day, format) does,
    // so that any thread may write them (the system's formatter is not to be shared); nothing
    // where the format writes otherwise (month names).
    std::optional<DateShape> PlainShape(const StoredDateFormat& format) const;

    // A date line of stat.dat: in the short format, then as day.month.year with "." (files made
    // under Polish settings), so a valid file still reads after the regional settings changed.
    // (The year-first form reads in every order.)
    bool TryStoredDate(std::string_view cp1250Text, DateTime& value) const;
    bool DayOfStoredLine(const DateNumbers& numbers, DateTime& value) const;

private:
    const RegionalDates& dates_;
    bool asIso_ = false;
    DateShape shape_;
};

}  // namespace rach
