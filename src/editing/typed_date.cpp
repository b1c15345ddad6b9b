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

// The order of the day ('d'), month ('M') and year ('y') fields of the short pattern and the
// separator after the first one.
struct PatternOrder {
    std::string fields;
    char separator = '.';
};

PatternOrder OrderOf(const std::string& icuPattern) {
    PatternOrder order;
    for (const char c : icuPattern) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if ((c == 'd' || c == 'M' || c == 'y') && order.fields.find(c) == std::string::npos)
            order.fields += c;
        else if (!letter && c != '\'' && order.fields.size() == 1)
            order.separator = c;
    }
    if (order.fields.size() != 3) order.fields = "dMy";
    return order;
}

std::optional<DateTime> WholeDay(std::string_view cp1250, const RegionalDates& dates) {
    DateTime value = 0;
    if (!dates.TryStoredDate(cp1250, value)) return std::nullopt;
    return std::floor(value);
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
    const PatternOrder order = OrderOf(dates.shortPattern());
    // The numbers stand in the order of the short format, the month named or not.
    std::string fields = order.fields;
    if (month != -1) fields.erase(fields.find('M'), 1);
    if (numbers.size() != fields.size()) return std::nullopt;
    int day = -1;
    std::string year;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == 'y') {
            year = numbers[i];
            continue;
        }
        const std::optional<std::int32_t> value = StrToIntStrict(numbers[i]);
        if (!value) return std::nullopt;
        (fields[i] == 'd' ? day : month) = *value;
    }
    if (day < 1 || month < 1 || month > 12) return std::nullopt;
    // Written again in the short format, so that a short year finds its century as there.
    std::string rewritten;
    for (const char field : order.fields) {
        if (!rewritten.empty()) rewritten += order.separator;
        rewritten += field == 'd' ? IntToStr(day) : field == 'M' ? IntToStr(month) : year;
    }
    return WholeDay(rewritten, dates);
}

}  // namespace rach
