#pragma once
// The order of day, month and year in stat.dat's dates, where the dates alone cannot tell it
// (3/10/2026 is 10 March in one order and 3 October in the other). The order a data folder's
// file was last read and written in is kept beside it, in .rachowniki-daty, so the file means
// the same under any regional settings; stat.dat itself stays as it is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_pattern.h"
#include "base/date_time.h"

namespace rach {

enum class DateOrder { dayMonthYear, monthDayYear, yearMonthDay };

// The order of a date shape's fields; nothing for an order that is none of the three.
std::optional<DateOrder> DateOrderOf(const FieldOrder& order);
FieldOrder FieldOrderOf(DateOrder order);

// "dmy", "mdy", "ymd": the token of the file and of the command line's --date-order.
std::string_view DateOrderToken(DateOrder order);
std::optional<DateOrder> DateOrderFromToken(std::string_view token);
// "dzień/miesiąc/rok", ... (UTF-8), for the user.
std::string DateOrderName(DateOrder order);
// A day as a Polish reader says it, whatever the regional settings: "10 marca 2026" (UTF-8). It
// shows what a date of the file means in one order without depending on either.
std::string DayInWords(DateTime day);

inline constexpr const char* kDateOrderFileName = ".rachowniki-daty";

// The order remembered for startDirectory's stat.dat; nothing when none is (no file, or one
// that cannot be read or says nothing the program knows).
std::optional<DateOrder> RememberedDateOrder(const std::filesystem::path& startDirectory);
// Remembers it, rewriting the file only when it says otherwise. It is only a memory: a folder
// that cannot hold it loses nothing but the memory, so a failure is reported to no one and the
// next reading of dates that read both ways asks again.
void RememberDateOrder(const std::filesystem::path& startDirectory, DateOrder order);

}  // namespace rach
