#pragma once
// The date format of one stat.dat, found from its date lines, so that a file written under other
// regional settings is read in its own format and written back in it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "platform/regional_dates.h"

namespace rach {

// The format is the first of these in which every date line reads: the current format, as
// RegionalDates::StoredDate writes it; year-month-day as the lines show it, when every line is
// year first; d.M.y with "." (with the blanks and end mark of the lines); one of M/d/y, d/M/y,
// y/M/d with "/" or "-" (of two or more, the one in the current format's order, else none).
// Failing all, each line as TryStoredDate reads it, kept in the current format (a file that
// mixes them). Lines come one at a time: each day is written at once in the format most likely
// so far, and Finish rewrites the days of the lines that the format found reads otherwise.
class FileDateFormat {
public:
    explicit FileDateFormat(const RegionalDates& dates);

    static constexpr std::size_t kCandidates = 8;  // current, d.M.y, three orders with "/", "-"
    static constexpr std::size_t kAsToday = kCandidates;

    // What a date line's text reads as in each format, whatever the lines before it: made once
    // for each distinct text of a file (a file repeats the same few dates), on any thread.
    struct Scan {
        std::optional<DateNumbers> numbers;  // nothing: no format reads it
        unsigned reads = 0;                  // bit i: candidate i (kAsToday: as today) reads it
        bool readsUnmarked = false;          // some format reads it, its marks aside
        std::array<DateTime, kCandidates + 1> values{};  // by candidate, then as read today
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

    struct Result {
        StoredDateFormat format;
        // Two or more formats read every line and none is in the current order: their names.
        std::vector<std::string> undecided;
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
        std::array<DateTime, kCandidates + 1> values;  // by candidate, then as read today
    };

    bool ReadsAsToday(const DateNumbers& numbers, DateTime& value) const;
    std::size_t Preferred() const;  // the candidate whose day a line gets now

    const RegionalDates& dates_;
    std::array<Candidate, kCandidates> candidates_;
    bool asToday_ = true;  // every line reads as TryStoredDate reads it
    bool allYearFirst_ = true;
    std::size_t lines_ = 0;
    // The separator and marks of the first year-first line; digits as the lines show them.
    DateShape yearFirst_{{2, 1, 0}, '-', 0, 0, 4};
    std::vector<Undecided> undecided_;
};

}  // namespace rach
