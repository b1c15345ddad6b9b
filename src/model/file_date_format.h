#pragma once
// The date format of one stat.dat, found from its date lines, so that a file written under other
// regional settings is read in its own format and written back in it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/date_order.h"
#include "model/stored_dates.h"
#include "platform/regional_dates.h"

namespace rach {

// The format is the first of these in which every date line reads: the current format, as
// RegionalDates::StoredDate writes it; year-month-day as the lines show it, when every line is
// year first; d.M.y with "." (with the blanks and end mark of the lines); one of M/d/y, d/M/y,
// y/M/d with "/" or "-". Failing all, each line as TryStoredDate reads it, kept in the current
// format (a file that mixes them). Where formats of different orders read every line and give
// some line different days, nothing in the file tells which is meant: the known order (the one
// the file was last read and written in, or the user's choice) decides, and without it the
// reading is ambiguous; the current regional settings never decide it, since a file moved from
// other settings would take their meaning silently and keep it at the next save. Lines come one
// at a time: each day is written at once in the format most likely so far, and Finish rewrites
// the days of the lines that the format found reads otherwise.
// Whether a file whose dates are written in shape could have them read in another order of day
// and month too (then its folder must remember the order): not for year-first dates, nor for
// day.month.year with dots, the one order with dots that is read.
bool DatesCanReadInAnotherOrder(const DateShape& shape);

class FileDateFormat {
public:
    FileDateFormat(const RegionalDates& dates, std::optional<DateOrder> known = std::nullopt);

    static constexpr std::size_t kCandidates = 8;  // current, d.M.y, three orders with "/", "-"
    static constexpr std::size_t kAsToday = kCandidates;

    // A date line's day in each format, then as read today: whole days, held in 32 bits (a
    // load holds one for each distinct date text of each reader, 100,000 in a large file).
    using Days = std::array<std::int32_t, kCandidates + 1>;

    // What a date line's text reads as in each format, whatever the lines before it: made once
    // for each distinct text of a file (a file repeats the same few dates), on any thread.
    struct Scan {
        std::optional<DateNumbers> numbers;  // nothing: no format reads it
        unsigned reads = 0;                  // bit i: candidate i (kAsToday: as today) reads it
        bool readsUnmarked = false;          // some format reads it, its marks aside
        Days values{};                       // by candidate, then as read today
    };
    Scan ScanText(std::string_view cp1250Text) const;

    enum class Line {
        read,
        notADate,     // no format reads it
        otherFormat,  // it reads, but not in any format that read the lines before it
    };
    // The next date line, as ScanText scanned it. day must stay where it is until Finish.
    Line Read(const Scan& line, DateTime* day);
    // The formats that read every line so far, for a message about the next line.
    std::string FormatsSoFar() const;

    // One way of reading a file whose dates read in more than one order.
    struct Reading {
        DateOrder order;
        std::string formatName;          // e.g. "M/d/y"
        std::vector<DateTime> examples;  // the days of Result::exampleTexts in this reading
    };
    struct Result {
        StoredDateFormat format;
        // The order of day and month the dates were read in; nothing when no line tells it
        // (every line year first, or a file of mixed formats read line by line).
        std::optional<DateOrder> order;
        // Dates that read in two or more orders with different days and no known order: each
        // reading, and up to two of the file's dates (as the file writes them, Windows-1250)
        // that show the difference. The days of the lines are then left as they were read.
        std::vector<Reading> ambiguous;
        std::vector<std::string> exampleTexts;
    };
    Result Finish();

private:
    struct Candidate {
        FieldOrder order;
        char separator;
        // The current format: a line is in it only as StoredDate writes it, with its marks
        // (blanks after the separator, one at the end).
        bool asStored = false;
        int dayDigits = 0;  // 1 or 2 as the lines show them; 0 while none shows it
        int monthDigits = 0;
        // The marks of the first line that is not year first, which the format keeps.
        bool marksKnown = false;
        bool blankAfterSeparator = false;
        bool separatorAtEnd = false;
        bool alive = true;
        DateShape shape() const {
            return {order, separator,           dayDigits,     monthDigits,
                    4,     blankAfterSeparator, separatorAtEnd};
        }
    };
    // A line whose day differs between the formats still possible.
    struct Undecided {
        DateTime* day;
        Days values;  // by candidate, then as read today
    };

    std::size_t Preferred() const;  // the candidate whose day a line gets now

    // The alive candidates grouped by the days they give every line, in candidate order.
    std::vector<std::vector<std::size_t>> ReadingGroups() const;
    Result Ambiguity(const std::vector<std::vector<std::size_t>>& groups) const;

    const RegionalDates& dates_;
    StoredDates stored_;
    std::optional<DateOrder> known_;
    std::array<Candidate, kCandidates> candidates_;
    bool asToday_ = true;  // every line reads as TryStoredDate reads it
    bool allYearFirst_ = true;
    std::size_t lines_ = 0;
    // The separator and marks of the first year-first line; digits as the lines show them.
    DateShape yearFirst_{{2, 1, 0}, '-', 0, 0, 4};
    std::vector<Undecided> undecided_;
};

}  // namespace rach
