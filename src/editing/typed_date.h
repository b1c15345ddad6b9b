#pragma once
// A date as a person types it, read the same way in the window's date box and on the command
// line: the short format of the regional settings (5.03.2024, 5.03.24, with a time of day too),
// year first (2024-03-05), or three parts in the order of the short format separated by blanks
// or marks, the month as a number or a name (5 marca 2024, 5 mar 24, 5 3 2024).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "platform/regional_dates.h"

namespace rach {

// The month names of one locale in Windows-1250, lower case: the forms a date is written with
// ("maja") and the forms of a month alone ("maj"), long and short.
class MonthNames {
public:
    static MonthNames Of(const std::string& localeName);

    // The month (1..12) of a name or of a beginning of three letters or more that only one
    // month's names share; 0 when none.
    int MonthOf(std::string_view cp1250Word) const;

private:
    std::array<std::vector<std::string>, 12> names_;
};

// The whole day of a typed text; nothing when it is no date.
std::optional<DateTime> ReadTypedDate(std::string_view cp1250Text, const RegionalDates& dates,
                                      const MonthNames& months);

}  // namespace rach
