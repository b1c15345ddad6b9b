#include "editing/typed_date.h"

#include <cmath>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/locale_formats.h"

namespace rach {

namespace {

std::string Lower(std::string_view cp1250) {
    std::string lower;
    for (const char c : cp1250) lower += LowerCp1250(c);
    return lower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Runs of letters and runs of digits; everything else separates them.
std::vector<std::string> Parts(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    const auto flush = [&] {
        if (!part.empty()) parts.push_back(std::move(part));
        part.clear();
    };
    for (const char c : text) {
        const bool digit = IsDigit(c);
        if (!digit && !IsLetterCp1250(c)) {
            flush();
            continue;
        }
        if (!part.empty() && IsDigit(part.back()) != digit) flush();
        part += c;
    }
    flush();
    return parts;
}

// The short format, else the day.month.year of stat.dat. A text with the separator of the short
// format is meant in its order: an impossible day in it is no date, not another order's day.
std::optional<DateTime> WholeDay(std::string_view cp1250, const RegionalDates& dates) {
    static constexpr FieldOrder kDayMonthYear = {0, 1, 2};
    const std::optional<DateNumbers> numbers = RegionalDates::ScanDate(cp1250);
    if (!numbers) return std::nullopt;
    const DateShape& shape = dates.shortShape();
    DateTime value = 0;
    if (dates.DayOf(*numbers, shape.separator, shape.order, value) ||
        (numbers->separator != shape.separator && dates.DayOf(*numbers, '.', kDayMonthYear, value)))
        return std::floor(value);
    return std::nullopt;
}

}  // namespace

MonthNames MonthNames::Of(const std::string& localeName) {
    MonthNames months;
    // With a day the month takes the form dates are written with (the Polish genitive).
    static constexpr const char* kPatterns[] = {"d MMMM", "LLLL", "d MMM", "LLL"};
    for (int month = 1; month <= 12; ++month) {
        const DateTime day = EncodeDate(2001, month, 1).value_or(0.0);
        for (const char* pattern : kPatterns) {
            const std::optional<std::string> text =
                Utf8ToCp1250(FormatDay(localeName, pattern, day));
            if (!text) continue;  // names of another script cannot be typed here anyway
            for (std::string& word : Parts(*text)) {
                if (IsDigit(word.front())) continue;
                months.names_[month - 1].push_back(Lower(word));
            }
        }
    }
    return months;
}

int MonthNames::MonthOf(std::string_view cp1250Word) const {
    if (cp1250Word.size() < 3) return 0;
    const std::string word = Lower(cp1250Word);
    int found = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const std::string& name : names_[month - 1]) {
            if (name == word) return month;
            if (!name.starts_with(word)) continue;
            if (found != 0 && found != month) return 0;
            found = month;
        }
    }
    return found;
}

std::optional<DateTime> ReadTypedDate(std::string_view cp1250Text, const RegionalDates& dates,
                                      const MonthNames& months) {
    const std::string_view trimmed = TrimView(cp1250Text);
    if (trimmed.empty()) return std::nullopt;
    if (std::optional<DateTime> day = WholeDay(trimmed, dates)) return day;

    const std::vector<std::string> parts = Parts(trimmed);
    if (parts.size() != 3) return std::nullopt;
    int month = -1;
    std::vector<std::string> numbers;
    for (const std::string& part : parts) {
        if (IsDigit(part.front())) {
            numbers.push_back(part);
            continue;
        }
        if (month != -1) return std::nullopt;
        month = months.MonthOf(part);
        if (month == 0) return std::nullopt;
    }
    // The numbers stand in the order of the short format, the month named or not.
    const DateShape& shape = dates.shortShape();
    DateNumbers read;
    read.separator = shape.separator;
    std::size_t next = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const int field = shape.order[i];
        if (field == 1 && month != -1) {
            read.values[i] = month;
            read.digits[i] = 2;
            continue;
        }
        if (next == numbers.size()) return std::nullopt;
        const std::string& number = numbers[next++];
        const std::optional<std::int32_t> value = StrToIntStrict(number);
        // A year of more than four digits is no year the window keeps.
        if (!value || (field == 2 && number.size() > 4)) return std::nullopt;
        read.values[i] = *value;
        read.digits[i] = static_cast<int>(number.size());
    }
    if (next != numbers.size()) return std::nullopt;
    DateTime value = 0;
    if (!dates.DayOf(read, shape.separator, shape.order, value)) return std::nullopt;
    return std::floor(value);
}

}  // namespace rach
