#include "platform/regional_dates.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "model/text.h"

namespace rach {

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
constexpr double kMillisPerDay = 86400000.0;

std::string IcuPattern(const icu::Locale& locale, icu::DateFormat::EStyle style) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return style == icu::DateFormat::kShort ? "d.MM.y" : "d MMMM y";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string utf8;
    pattern.toUTF8String(utf8);
    return utf8;
}

bool IsPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;
    bool atEnd() const { return pos >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    // Up to maxDigits decimal digits; returns the count read.
    int number(int& value, int maxDigits = 4) {
        int count = 0;
        value = 0;
        while (!atEnd() && text[pos] >= '0' && text[pos] <= '9') {
            if (++count > maxDigits) return 0;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        return count;
    }
    bool accept(char c) {
        if (peek() != c) return false;
        ++pos;
        return true;
    }
    void skipBlanks() {
        while (!atEnd() && text[pos] == ' ') ++pos;
    }
};

int CurrentYear() {
    const CivilDate today = DecodeDate(RegionalDates::Today());
    return today.year;
}

// A year of one or two digits goes to the century that puts it within 50 years of this year.
int ExpandYear(int year, int digits) {
    if (digits > 2) return year;
    const int centuryBase = CurrentYear() - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase) year += 100;
    return year;
}

}  // namespace

std::string RegionalDates::LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            const std::string name = value;
            if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return "pl_PL";
            return name;
        }
    }
    return "pl_PL";
}

RegionalDates RegionalDates::FromEnvironment() { return RegionalDates(LocaleFromEnvironment()); }

RegionalDates::RegionalDates(std::string_view localeName) {
    std::string name(localeName);
    // "pl_PL.UTF-8@euro" -> "pl_PL": ICU wants neither the code set nor the modifier.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") name = "pl_PL";
    localeName_ = name;
    const icu::Locale locale(name.c_str());
    shortPattern_ = IcuPattern(locale, icu::DateFormat::kShort);
    longPattern_ = IcuPattern(locale, icu::DateFormat::kLong);

    // The order of the day, month and year fields and the separator after the first field.
    int next = 0;
    bool seen[3] = {false, false, false};
    bool quoted = false;
    bool separatorFound = false;
    for (char c : shortPattern_) {
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        int field = -1;
        if (c == 'd') field = 0;
        else if (c == 'M' || c == 'L') field = 1;
        else if (c == 'y' || c == 'Y' || c == 'u') field = 2;
        if (field >= 0) {
            if (!seen[field] && next < 3) {
                seen[field] = true;
                order_[next++] = field;
            }
        } else if (!IsPatternLetter(c) && c != ' ' && next >= 1 && !separatorFound) {
            separator_ = c;
            separatorFound = true;
        }
    }
    if (next != 3) {  // a pattern without all three fields: fall back to day, month, year
        order_[0] = 0;
        order_[1] = 1;
        order_[2] = 2;
    }
    CompileShortPattern();
    storedAsIso_ = !StoredDatesReadBack();
}

void RegionalDates::CompileShortPattern() {
    shortFields_.clear();
    const std::string& p = shortPattern_;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\'') {
            // A quoted literal; two quotes stand for one.
            std::string literal;
            ++i;
            while (i < p.size()) {
                if (p[i] == '\'') {
                    if (i + 1 < p.size() && p[i + 1] == '\'') {
                        literal += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += p[i++];
            }
            if (literal.empty()) literal.push_back('\'');
            shortFields_.push_back({'\0', 0, literal});
            continue;
        }
        if (IsPatternLetter(c)) {
            std::size_t run = 1;
            while (i + run < p.size() && p[i + run] == c) ++run;
            const bool numeric = (c == 'd' && run <= 2) || (c == 'M' && run <= 2) || c == 'y';
            if (!numeric) {
                shortFields_.clear();  // a month name or another field: ICU formats it
                return;
            }
            const int width = c == 'y' ? (run == 2 ? 2 : static_cast<int>(run == 1 ? 1 : run))
                                       : static_cast<int>(run);
            shortFields_.push_back({c, width, {}});
            i += run;
            continue;
        }
        shortFields_.push_back({'\0', 0, std::string(1, c)});
        ++i;
    }
}

std::string RegionalDates::Format(DateTime value, const std::string& pattern) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName_.c_str());
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), locale, status);
    if (U_FAILURE(status)) return {};
    format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    const double day = std::isfinite(value) ? std::floor(value) : 0.0;
    icu::UnicodeString text;
    format.format((day - kUnixEpochDays) * kMillisPerDay, text);
    std::string utf8;
    text.toUTF8String(utf8);
    // Month names of the formats are Latin letters; anything without a Windows-1250 form is
    // replaced rather than dropped.
    if (auto cp1250 = Utf8ToCp1250(utf8)) return *cp1250;
    std::string fallback;
    for (unsigned char c : utf8) fallback += c < 128 ? static_cast<char>(c) : '?';
    return fallback;
}

std::string RegionalDates::ShortDate(DateTime value) const { return NumericDate(value, false); }

std::string RegionalDates::StoredDate(DateTime value) const {
    if (!storedAsIso_) return NumericDate(value, true);
    const CivilDate date = DecodeDate(value);
    std::string out;
    const auto append = [&out](int number, int width) {
        char digits[12];
        const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        for (auto length = end - digits; length < width; ++length) out += '0';
        out.append(digits, static_cast<std::size_t>(end - digits));
    };
    append(date.year, 4);
    out += '-';
    append(date.month, 2);
    out += '-';
    append(date.day, 2);
    return out;
}

bool RegionalDates::StoredDatesReadBack() const {
    // Days whose day and month cannot be mistaken for each other, in both centuries.
    for (const std::optional<DateTime> day :
         {EncodeDate(2024, 3, 5), EncodeDate(1960, 12, 31), EncodeDate(2001, 11, 9)}) {
        DateTime back = 0.0;
        if (!TryStrToDateTime(NumericDate(*day, true), back) || back != *day) return false;
    }
    return true;
}

std::string RegionalDates::NumericDate(DateTime value, bool fullYear) const {
    // Numeric short formats are written here: building an ICU formatter for every tournament
    // of a large database would dominate the save.
    if (shortFields_.empty()) return Format(value, shortPattern_);
    const CivilDate date = DecodeDate(value);
    std::string out;
    for (const PatternField& field : shortFields_) {
        int number = 0;
        int width = field.width;
        switch (field.letter) {
            case 'd': number = date.day; break;
            case 'M': number = date.month; break;
            case 'y':
                number = field.width == 2 && !fullYear ? date.year % 100 : date.year;
                // Fewer than three digits would be read back into the fifty-year window.
                if (fullYear) width = 4;
                break;
            default: out += field.literal; continue;
        }
        char digits[12];
        const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        for (auto length = end - digits; length < width; ++length) out += '0';
        out.append(digits, static_cast<std::size_t>(end - digits));
    }
    return out;
}

std::string RegionalDates::LongDate(DateTime value) const { return Format(value, longPattern_); }

bool RegionalDates::TryStrToDateTime(std::string_view cp1250Text, DateTime& value) const {
    Cursor in{TrimView(cp1250Text)};
    int numbers[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int year = 0, month = 0, day = 0, yearDigits = 0;

    digits[0] = in.number(numbers[0]);
    if (digits[0] == 0) return false;
    if (digits[0] == 4) {
        // The year-first form: year, month, day with "-", "." or "/".
        const char sep = in.peek();
        if (sep != '-' && sep != '.' && sep != '/') return false;
        in.accept(sep);
        if (!in.number(month, 2)) return false;
        if (!in.accept(sep)) return false;
        if (!in.number(day, 2)) return false;
        year = numbers[0];
        yearDigits = 4;
    } else {
        for (int i = 1; i < 3; ++i) {
            if (!in.accept(separator_)) return false;
            digits[i] = in.number(numbers[i]);
            if (digits[i] == 0) return false;
        }
        for (int i = 0; i < 3; ++i) {
            if (order_[i] == 0) day = numbers[i];
            else if (order_[i] == 1) month = numbers[i];
            else {
                year = numbers[i];
                yearDigits = digits[i];
            }
        }
    }
    year = ExpandYear(year, yearDigits);
    const auto date = EncodeDate(year, month, day);
    if (!date) return false;

    double fraction = 0.0;
    if (!in.atEnd()) {
        if (in.peek() != ' ') return false;
        in.skipBlanks();
        int hour = 0, minute = 0, second = 0;
        if (!in.number(hour, 2) || !in.accept(':') || in.number(minute, 2) != 2) return false;
        if (in.accept(':') && in.number(second, 2) != 2) return false;
        if (!in.atEnd()) return false;
        const auto time = EncodeTime(hour, minute, second);
        if (!time) return false;
        fraction = *time;
    }
    value = *date + fraction;
    return true;
}

DateTime RegionalDates::StrToDateTime(std::string_view cp1250Text) const {
    DateTime value = 0.0;
    if (!TryStrToDateTime(cp1250Text, value))
        throw DateConversionError("'" + Cp1250ToUtf8(cp1250Text) + "' is not a valid date and time");
    return value;
}

DateTime RegionalDates::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0.0);
}

}  // namespace rach
