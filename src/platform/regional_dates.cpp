#include "platform/regional_dates.h"

#include <array>
#include <cmath>
#include <mutex>
#include <optional>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/locale_formats.h"

namespace rach {

namespace {

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;
    bool atEnd() const { return pos >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    // Up to maxDigits decimal digits, no sign; returns the count read, 0 when there are none or
    // too many.
    int number(int& value, int maxDigits = 4) {
        value = 0;
        if (atEnd() || text[pos] < '0' || text[pos] > '9') return 0;
        const SignedDigits scan = ScanSignedDigits(text.substr(pos));
        if (scan.digitCount() > static_cast<std::size_t>(maxDigits)) return 0;
        value = scan.value;
        pos += scan.end;
        return static_cast<int>(scan.digitCount());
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

// A day in a pattern with month names, in Windows-1250; nothing when the locale's names have no
// Windows-1250 form (Arabic or Thai month names), so the caller writes the day in digits rather
// than as question marks.
std::optional<std::string> NamedDate(const DayFormatter& format, DateTime value) {
    return Utf8ToCp1250(format.Format(value));
}

constexpr DateShape kIsoShape{{2, 1, 0}, '-', 2, 2, 4};

std::string IsoDate(DateTime value) { return ShapedDate(DecodeDate(value), kIsoShape); }

}  // namespace

// A pattern of day numbers, months (numbers or names) and years, written here with the month
// names the system's formatter gives (a formatter call costs microseconds, a list of 25,000
// tournaments writes 25,000 days). Made only when it writes every day of a sample exactly as
// the formatter does.
struct RegionalDates::WrittenPattern {
    struct Field {
        DatePatternToken token;             // literal text in Windows-1250
        std::array<std::string, 12> names;  // of a month name field, Windows-1250
    };
    std::vector<Field> fields;

    // Nothing outside the years the sample speaks for (before 1600 the system's calendar may
    // still be the Julian one).
    std::optional<std::string> Write(DateTime value) const {
        if (!std::isfinite(value)) return std::nullopt;
        const CivilDate date = DecodeDate(std::floor(value));
        if (date.year < 1600 || date.year > 9999) return std::nullopt;
        std::string out;
        for (const Field& field : fields) {
            const int count = field.token.count;
            switch (field.token.letter) {
                case 'd': AppendZeroPadded(out, date.day, count); break;
                case 'y':
                    AppendZeroPadded(out, count == 2 ? date.year % 100 : date.year, count);
                    break;
                case 'M':
                case 'L':
                    if (count <= 2)
                        AppendZeroPadded(out, date.month, count);
                    else
                        out += field.names[static_cast<std::size_t>(date.month - 1)];
                    break;
                default: out += field.token.literal;
            }
        }
        return out;
    }

    static std::shared_ptr<const WrittenPattern> Make(const std::string& localeName,
                                                      const std::string& pattern,
                                                      const DayFormatter& formatter) {
        auto written = std::make_shared<WrittenPattern>();
        for (DatePatternToken& token : ScanDatePattern(pattern)) {
            Field field;
            const char c = token.letter;
            if (c == '\0') {
                std::optional<std::string> literal = Utf8ToCp1250(token.literal);
                if (!literal) return nullptr;
                token.literal = std::move(*literal);
            } else if ((c == 'M' || c == 'L') && (token.count == 3 || token.count == 4)) {
                const DayFormatter month(localeName, std::string(token.count, c));
                for (int m = 1; m <= 12; ++m) {
                    std::optional<std::string> name =
                        Utf8ToCp1250(month.Format(EncodeDate(2001, m, 15).value()));
                    if (!name || name->empty()) return nullptr;
                    field.names[static_cast<std::size_t>(m - 1)] = std::move(*name);
                }
            } else if (!(c == 'y' || (c == 'd' && token.count <= 2) ||
                         ((c == 'M' || c == 'L') && token.count <= 2))) {
                return nullptr;  // a week day, an era or another field: the formatter writes it
            }
            field.token = std::move(token);
            written->fields.push_back(std::move(field));
        }
        for (const int year : {1999, 2024})
            for (int month = 1; month <= 12; ++month)
                for (const int day : {1, 9, 10, 28}) {
                    const DateTime value = EncodeDate(year, month, day).value();
                    if (written->Write(value) != Utf8ToCp1250(formatter.Format(value)))
                        return nullptr;
                }
        return written;
    }
};

struct RegionalDates::LongFormat {
    std::once_flag made;
    std::unique_ptr<const DayFormatter> format;
    std::shared_ptr<const WrittenPattern> written;  // null: the formatter writes each day
};

const RegionalDates::LongFormat& RegionalDates::Long() const {
    LongFormat& long_ = *longFormat_;
    std::call_once(long_.made, [&] {
        long_.format = std::make_unique<const DayFormatter>(localeName_, longPattern_);
        long_.written = WrittenPattern::Make(localeName_, longPattern_, *long_.format);
    });
    return long_;
}

std::string RegionalDates::LocaleFromEnvironment() { return UserLocaleName(); }

RegionalDates RegionalDates::FromEnvironment(DateTime today) {
    return RegionalDates(LocaleFromEnvironment(), today);
}

RegionalDates::RegionalDates(std::string_view localeName, DateTime today)
    : currentYear_(DecodeDate(today).year) {
    std::string name(localeName);
    // "pl_PL.UTF-8@euro" -> "pl_PL": the formats want neither the code set nor the modifier.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") name = "pl_PL";
    localeName_ = name;
    LocaleDatePatterns patterns = DatePatternsOf(name);
    shortPattern_ = std::move(patterns.shortPattern);
    longPattern_ = std::move(patterns.longPattern);

    shortShape_ = ShortDateShapeOf(shortPattern_);
    CompileShortPattern();
    longFormat_ = std::make_shared<LongFormat>();
    if (shortFields_.empty())
        shortFormat_ = std::make_shared<const DayFormatter>(localeName_, shortPattern_);
}

void RegionalDates::CompileShortPattern() {
    shortFields_.clear();
    for (DatePatternToken token : ScanDatePattern(shortPattern_)) {
        if (token.letter == '\0') {
            shortFields_.push_back(std::move(token));
            continue;
        }
        const char c = token.letter;
        const int run = token.count;
        const bool numeric = (c == 'd' && run <= 2) || (c == 'M' && run <= 2) || c == 'y';
        if (!numeric) {
            shortFields_.clear();  // a month name or another field: the formatter writes it
            return;
        }
        shortFields_.push_back(token);
    }
}

int RegionalDates::ExpandYear(int year, int digits) const {
    // A year of one or two digits goes to the century that puts it within 50 years of this year.
    if (digits > 2) return year;
    const int centuryBase = currentYear_ - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase) year += 100;
    return year;
}

std::string RegionalDates::ShortDate(DateTime value) const { return NumericDate(value, false); }

std::string RegionalDates::ShortDateWithFullYear(DateTime value) const {
    return NumericDate(value, true);
}

std::string RegionalDates::NumericDate(DateTime value, bool fullYear) const {
    // Numeric short formats are written here: building a formatter for every tournament of a
    // large database would dominate the save.
    if (shortFields_.empty()) return NamedDate(*shortFormat_, value).value_or(IsoDate(value));
    const CivilDate date = DecodeDate(value);
    std::string out;
    for (const DatePatternToken& field : shortFields_) {
        switch (field.letter) {
            case 'd': AppendZeroPadded(out, date.day, field.count); break;
            case 'M': AppendZeroPadded(out, date.month, field.count); break;
            case 'y':
                // Fewer than three digits would be read back into the fifty-year window.
                if (fullYear)
                    AppendZeroPadded(out, date.year, 4);
                else
                    AppendZeroPadded(out, field.count == 2 ? date.year % 100 : date.year,
                                     field.count);
                break;
            default: out += field.literal;
        }
    }
    return out;
}

std::string RegionalDates::LongDate(DateTime value) const {
    const LongFormat& long_ = Long();
    if (long_.written)
        if (std::optional<std::string> text = long_.written->Write(value)) return std::move(*text);
    return NamedDate(*long_.format, value).value_or(ShortDate(value));
}

bool RegionalDates::TryStrToDateTime(std::string_view cp1250Text, DateTime& value) const {
    return ReadDate(cp1250Text, shortShape_.separator, shortShape_.order, value);
}

bool RegionalDates::ReadDate(std::string_view cp1250Text, char separator, const FieldOrder& order,
                             DateTime& value) const {
    const std::optional<DateNumbers> numbers = ScanDate(cp1250Text);
    return numbers && DayOf(*numbers, separator, order, value);
}

std::optional<DateNumbers> RegionalDates::ScanDate(std::string_view cp1250Text) {
    Cursor in{TrimView(cp1250Text)};
    DateNumbers out;
    out.digits[0] = in.number(out.values[0]);
    if (out.digits[0] == 0) return std::nullopt;
    // The year-first form: year, month, day with "-", "." or "/".
    out.yearFirst = out.digits[0] == 4;
    out.separator = in.peek();
    if (out.yearFirst && out.separator != '-' && out.separator != '.' && out.separator != '/')
        return std::nullopt;
    const int maxDigits = out.yearFirst ? 2 : 4;
    for (int i = 1; i < 3; ++i) {
        if (!in.accept(out.separator)) return std::nullopt;
        // Blanks after the separator ("2026. 05. 18."), both times or neither.
        const std::size_t before = in.pos;
        in.skipBlanks();
        const bool blanks = in.pos != before;
        if (i == 1)
            out.blankAfterSeparator = blanks;
        else if (blanks != out.blankAfterSeparator)
            return std::nullopt;
        if (!(out.digits[i] = in.number(out.values[i], maxDigits))) return std::nullopt;
    }
    out.separatorAtEnd = out.separator != ' ' && in.accept(out.separator);
    if (!in.atEnd()) {
        if (in.peek() != ' ') return std::nullopt;
        in.skipBlanks();
        int hour = 0, minute = 0, second = 0;
        if (!in.number(hour, 2) || !in.accept(':') || in.number(minute, 2) != 2)
            return std::nullopt;
        if (in.accept(':') && in.number(second, 2) != 2) return std::nullopt;
        if (!in.atEnd()) return std::nullopt;
        const auto time = EncodeTime(hour, minute, second);
        if (!time) return std::nullopt;
        out.fraction = *time;
    }
    return out;
}

bool RegionalDates::DayOf(const DateNumbers& numbers, char separator, const FieldOrder& order,
                          DateTime& value) const {
    int year = 0, month = 0, day = 0, yearDigits = 0;
    if (numbers.yearFirst) {
        year = numbers.values[0];
        month = numbers.values[1];
        day = numbers.values[2];
        yearDigits = 4;
    } else {
        if (numbers.separator != separator) return false;
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 0)
                day = numbers.values[i];
            else if (order[i] == 1)
                month = numbers.values[i];
            else {
                year = numbers.values[i];
                yearDigits = numbers.digits[i];
            }
        }
    }
    const auto date = EncodeDate(ExpandYear(year, yearDigits), month, day);
    if (!date) return false;
    value = *date + numbers.fraction;
    return true;
}

DateTime RegionalDates::StrToDateTime(std::string_view cp1250Text) const {
    DateTime value = 0.0;
    if (!TryStrToDateTime(cp1250Text, value))
        throw DateConversionError("'" + ShortForMessage(Cp1250ToUtf8(cp1250Text)) +
                                  "' is not a valid date and time");
    return value;
}

}  // namespace rach
