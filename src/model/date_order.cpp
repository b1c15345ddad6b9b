/*
 * Converts an order of day, month and year between its enum value, its field positions, a short
 * token and a Polish name, and remembers one order in a small text file. The conversions search
 * one table, kOrders, so a new order needs a row there. RememberDateOrder writes a heading line
 * and then the token; RememberedDateOrder accepts only a file of that shape and treats anything
 * else as no memory.
 */
#include "model/date_order.h"

#include <array>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

struct Known {
    DateOrder order;
    FieldOrder fields;  // the meaning of each position: 0 day, 1 month, 2 year
    std::string_view token;
    const char* name;
};

// The fields are read by position: {1, 0, 2} puts the month first, the day second and the year
// last.
constexpr std::array<Known, 3> kOrders = {{
    {DateOrder::dayMonthYear, {0, 1, 2}, "dmy", "dzień/miesiąc/rok"},
    {DateOrder::monthDayYear, {1, 0, 2}, "mdy", "miesiąc/dzień/rok"},
    {DateOrder::yearMonthDay, {2, 1, 0}, "ymd", "rok/miesiąc/dzień"},
}};

const Known& Of(DateOrder order) {
    for (const Known& known : kOrders)
        if (known.order == order) return known;
    // A value without a row gets the first one, day before month, so callers need no failure path.
    return kOrders.front();
}

// The first line names the file, so a person who opens it knows what it is.
constexpr std::string_view kHeading = "Rachowniki: kolejność dnia, miesiąca i roku w stat.dat\n";

std::filesystem::path MemoryPath(const std::filesystem::path& startDirectory) {
    return startDirectory / kDateOrderFileName;
}

}  // namespace

// All three positions must match, so an order such as {0, 2, 1} gives nothing.
std::optional<DateOrder> DateOrderOf(const FieldOrder& order) {
    for (const Known& known : kOrders)
        if (known.fields == order) return known.order;
    return std::nullopt;
}

FieldOrder FieldOrderOf(DateOrder order) { return Of(order).fields; }

std::string_view DateOrderToken(DateOrder order) { return Of(order).token; }

std::optional<DateOrder> DateOrderFromToken(std::string_view token) {
    for (const Known& known : kOrders)
        if (known.token == token) return known.order;
    return std::nullopt;
}

std::string DateOrderName(DateOrder order) { return Of(order).name; }

std::string DayInWords(DateTime day) {
    static constexpr std::array<const char*, 12> kMonths = {
        "stycznia", "lutego",   "marca",    "kwietnia",     "maja",      "czerwca",
        "lipca",    "sierpnia", "września", "października", "listopada", "grudnia"};
    const CivilDate date = DecodeDate(day);
    // Months count from 1 and the table from 0, so month 3 takes index 2, "marca"; the month must
    // be 1 to 12.
    return std::to_string(date.day) + " " + kMonths[static_cast<std::size_t>(date.month - 1)] +
           " " + std::to_string(date.year);
}

std::optional<DateOrder> RememberedDateOrder(const std::filesystem::path& startDirectory) {
    const std::filesystem::path path = MemoryPath(startDirectory);
    if (IsLink(path)) return std::nullopt;
    std::string bytes;
    std::string error;
    if (ReadWholeFile(path, bytes, error) != ReadStatus::ok || bytes.size() > 4096)
        return std::nullopt;
    if (!bytes.starts_with(kHeading)) return std::nullopt;
    // The view points into bytes, which must outlive it. Line ends after the token are dropped
    // below, but a trailing space stays and makes the token unknown.
    std::string_view token = std::string_view(bytes).substr(kHeading.size());
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.remove_suffix(1);
    return DateOrderFromToken(token);
}

void RememberDateOrder(const std::filesystem::path& startDirectory, DateOrder order) {
    const std::filesystem::path path = MemoryPath(startDirectory);
    // AtomicFile writes through a link; this file's name leads nowhere else.
    if (IsLink(path)) return;
    try {
        AtomicFile file(path, AtomicFile::unlessSame);
        file.Write(kHeading);
        file.Write(DateOrderToken(order));
        file.Write("\n");
        file.Commit();
    } catch (const FileError&) {
        // Only the memory is lost (see the header).
    }
}

}  // namespace rach
