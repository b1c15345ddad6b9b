#include "model/stored_dates.h"

namespace rach {

namespace {

constexpr FieldOrder kDayMonthYear = {0, 1, 2};
constexpr DateShape kIsoShape{{2, 1, 0}, '-', 2, 2, 4};

// Whether the short format with the year in full reads back as the same day, for days whose
// day and month cannot be mistaken for each other, in both centuries.
bool FullYearReadsBack(const RegionalDates& dates) {
    for (const std::optional<DateTime> day :
         {EncodeDate(2024, 3, 5), EncodeDate(1960, 12, 31), EncodeDate(2001, 11, 9)}) {
        DateTime back = 0.0;
        if (!dates.TryStrToDateTime(dates.ShortDateWithFullYear(*day), back) || back != *day)
            return false;
    }
    return true;
}

}  // namespace

StoredDates::StoredDates(const RegionalDates& dates)
    : dates_(dates),
      asIso_(!FullYearReadsBack(dates)),
      shape_(asIso_ ? kIsoShape : dates.shortShape()) {
    shape_.yearDigits = 4;
}

std::string StoredDates::StoredDate(DateTime value) const {
    if (!asIso_) return dates_.ShortDateWithFullYear(value);
    return ShapedDate(DecodeDate(value), kIsoShape);
}

std::string StoredDates::StoredDate(DateTime value, const StoredDateFormat& format) const {
    if (!format) return StoredDate(value);
    DateShape shape = *format;
    shape.yearDigits = 4;
    return ShapedDate(DecodeDate(value), shape);
}

std::optional<DateShape> StoredDates::PlainShape(const StoredDateFormat& format) const {
    DateShape shape = format ? *format : shape_;
    shape.yearDigits = 4;
    if (format || asIso_) return shape;
    // A numeric pattern writes its fields padded to fixed widths between fixed marks: days that
    // take one and two digits in the day and in the month, in distinct fields, tell whether
    // the shape writes the same widths, order and marks.
    for (const CivilDate day : {CivilDate{2024, 3, 5}, CivilDate{1999, 11, 28},
                                CivilDate{2031, 12, 9}, CivilDate{987, 7, 30}}) {
        const DateTime value = *EncodeDate(day.year, day.month, day.day);
        if (StoredDate(value) != ShapedDate(DecodeDate(value), shape)) return std::nullopt;
    }
    return shape;
}

bool StoredDates::TryStoredDate(std::string_view cp1250Text, DateTime& value) const {
    const std::optional<DateNumbers> numbers = RegionalDates::ScanDate(cp1250Text);
    return numbers && DayOfStoredLine(*numbers, value);
}

bool StoredDates::DayOfStoredLine(const DateNumbers& numbers, DateTime& value) const {
    const DateShape& current = dates_.shortShape();
    return dates_.DayOf(numbers, current.separator, current.order, value) ||
           dates_.DayOf(numbers, '.', kDayMonthYear, value);
}

}  // namespace rach
