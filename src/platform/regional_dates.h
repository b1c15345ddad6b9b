#pragma once
// The date formats of the user's regional settings: the short date format for stat.dat and the
// pages, the long one for display. All texts are Windows-1250.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_pattern.h"
#include "base/date_time.h"

namespace rach {

class DayFormatter;

// The conversion error of reading a date; what() is UTF-8.
class DateConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A numeric date text as it stands, before an order gives its numbers their meaning.
struct DateNumbers {
    bool yearFirst = false;            // four digits first: year, month, day in any order's reading
    char separator = '\0';             // between the fields, the same both times
    bool blankAfterSeparator = false;  // both times
    bool separatorAtEnd = false;       // once more after the last field
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    double fraction = 0.0;  // the time of day after the date
};

class RegionalDates {
public:
    // LC_ALL, else LC_TIME, else LANG; empty, "C" or "POSIX" mean pl_PL.
    static RegionalDates FromEnvironment(DateTime today);
    static std::string LocaleFromEnvironment();

    // A locale name such as "pl_PL", "en_US.UTF-8" or "de_DE@euro". Years of one or two digits
    // are read within 50 years of today's year.
    RegionalDates(std::string_view localeName, DateTime today);

    const std::string& localeName() const { return localeName_; }
    const std::string& shortPattern() const { return shortPattern_; }  // ICU pattern, UTF-8
    const std::string& longPattern() const { return longPattern_; }

    // The day alone in the short format (the fraction is dropped).
    std::string ShortDate(DateTime value) const;
    // The same with the year in full (four digits at least); a format with month names writes
    // it as it does (year-month-day where its names have no Windows-1250 form).
    std::string ShortDateWithFullYear(DateTime value) const;
    // The day in the long format (the display pattern "dddddd").
    std::string LongDate(DateTime value) const;
    // Reads a date (and an optional time of day) in the order of the short format, or a
    // year-first date; throws DateConversionError "'%s' is not a valid date and time".
    DateTime StrToDateTime(std::string_view cp1250Text) const;
    bool TryStrToDateTime(std::string_view cp1250Text, DateTime& value) const;

    // The reading in two steps, for trying one text in several orders: the numbers of a date
    // (and an optional time of day), then their day in an order with a separator (a year-first
    // text reads in every order).
    static std::optional<DateNumbers> ScanDate(std::string_view cp1250Text);
    bool DayOf(const DateNumbers& numbers, char separator, const FieldOrder& order,
               DateTime& value) const;
    // The order, separator and marks of the short format, read from its pattern.
    const DateShape& shortShape() const { return shortShape_; }

private:
    void CompileShortPattern();
    std::string NumericDate(DateTime value, bool fullYear) const;
    int ExpandYear(int year, int digits) const;
    bool ReadDate(std::string_view cp1250Text, char separator, const FieldOrder& order,
                  DateTime& value) const;

    std::string localeName_;
    std::string shortPattern_;
    std::string longPattern_;
    int currentYear_ = 0;
    DateShape shortShape_;
    // Empty: the short format is not purely numeric. Fields are 'd', 'M', 'y' with the width to
    // write; literals as they stand.
    std::vector<DatePatternToken> shortFields_;
    // Made once and shared by the copies: a list of many tournaments writes many days. The long
    // format's formatter and pattern are made at the first long date, since a command that
    // writes none (check, an import) would pay for ICU's formatter and its hundred sample days
    // at its start.
    struct WrittenPattern;
    struct LongFormat;
    const LongFormat& Long() const;
    std::shared_ptr<LongFormat> longFormat_;
    std::shared_ptr<const DayFormatter> shortFormat_;  // only when the short format has names
};

}  // namespace rach
