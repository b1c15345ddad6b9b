// The regional date formats from the user's regional settings: GetLocaleInfoEx for the patterns,
// GetDateFormatEx for days with month names. The shared code reads ICU's pattern letters, so the
// patterns are translated both ways here. Pages and stat.dat carry Gregorian days in Latin
// digits whatever calendar the settings choose; the order and separators still come from them.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/date_pattern.h"
#include "base/text.h"
#include "platform/locale_formats.h"

namespace rach {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

// "pl_PL" -> "pl-PL". The user's own locale is asked for as LOCALE_NAME_USER_DEFAULT; Windows
// gives the user's changes to a locale also when it is named, as long as it is the user's.
struct LocaleArgument {
    std::wstring name;
    const wchar_t* get() const { return name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str(); }
};

LocaleArgument LocaleOf(const std::string& localeName) {
    if (localeName == UserLocaleName()) return {};
    std::string name = localeName;
    for (char& c : name)
        if (c == '_') c = '-';
    return {Wide(name)};
}

// Direction marks (LRM, RLM, ALM) have no place in a Windows-1250 or ISO 8859-2 text, and
// digits of other scripts become Latin ones.
std::wstring Plain(std::wstring text) {
    std::erase_if(text,
                  [](wchar_t c) { return c == L'\u200E' || c == L'\u200F' || c == L'\u061C'; });
    if (text.empty()) return text;
    std::wstring folded(text.size() * 2 + 8, L'\0');
    const int n = FoldStringW(MAP_FOLDDIGITS, text.c_str(), static_cast<int>(text.size()),
                              folded.data(), static_cast<int>(folded.size()));
    if (n <= 0) return text;
    folded.resize(static_cast<std::size_t>(n));
    return folded;
}

std::string LocaleText(const LocaleArgument& locale, LCTYPE type) {
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH * 4] = {};
    if (GetLocaleInfoEx(locale.get(), type, buffer, static_cast<int>(std::size(buffer))) <= 0)
        return {};
    return Utf8(Plain(buffer).c_str());
}

// The calendars that count days as the Gregorian one does (they differ in names only).
bool IsGregorian(const LocaleArgument& locale) {
    DWORD calendar = CAL_GREGORIAN;
    if (GetLocaleInfoEx(locale.get(), LOCALE_ICALENDARTYPE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&calendar),
                        sizeof calendar / sizeof(wchar_t)) <= 0)
        return true;
    switch (calendar) {
        case CAL_GREGORIAN:
        case CAL_GREGORIAN_US:
        case CAL_GREGORIAN_ME_FRENCH:
        case CAL_GREGORIAN_ARABIC:
        case CAL_GREGORIAN_XLIT_ENGLISH:
        case CAL_GREGORIAN_XLIT_FRENCH: return true;
        default: return false;
    }
}

std::wstring GregorianText(const LocaleArgument& locale, CALTYPE type) {
    wchar_t buffer[128] = {};
    if (GetCalendarInfoEx(locale.get(), CAL_GREGORIAN, nullptr, type, buffer,
                          static_cast<int>(std::size(buffer)), nullptr) <= 0)
        return {};
    return buffer;
}

void AppendNumber(std::wstring& out, int value, int width) {
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < static_cast<std::size_t>(width))
        out.append(static_cast<std::size_t>(width) - digits.size(), L'0');
    out += digits;
}

// GetDateFormatEx writes days in the calendar of the settings (a Buddhist or Hijri year), so
// under another calendar the fields are written here with the names of the locale's Gregorian
// calendar. As Windows does, months take the genitive form in a pattern with the day.
std::wstring GregorianDay(const LocaleArgument& locale, const std::string& pattern,
                          const SYSTEMTIME& time) {
    const std::vector<DatePatternToken> tokens = ScanDatePattern(pattern);
    bool withDay = false;
    for (const DatePatternToken& token : tokens) withDay = withDay || token.letter == 'd';
    const CALTYPE genitive = withDay ? CAL_RETURN_GENITIVE_NAMES : 0;
    const int weekday = (time.wDayOfWeek + 6) % 7;  // Monday first
    std::wstring out;
    for (const DatePatternToken& token : tokens) {
        const int n = token.count;
        switch (token.letter) {
            case '\0': out += Wide(token.literal); break;
            case 'd': AppendNumber(out, time.wDay, std::min(n, 2)); break;
            case 'E':
            case 'c':
            case 'e':
                out += GregorianText(locale, (n >= 4 ? CAL_SDAYNAME1 : CAL_SABBREVDAYNAME1) +
                                                 static_cast<CALTYPE>(weekday));
                break;
            case 'M':
            case 'L':
                if (n <= 2)
                    AppendNumber(out, time.wMonth, n);
                else
                    out +=
                        GregorianText(locale, ((n >= 4 ? CAL_SMONTHNAME1 : CAL_SABBREVMONTHNAME1) +
                                               static_cast<CALTYPE>(time.wMonth - 1)) |
                                                  genitive);
                break;
            case 'y':
            case 'Y':
            case 'u':
                if (n == 2)
                    AppendNumber(out, time.wYear % 100, 2);
                else
                    AppendNumber(out, time.wYear, 1);
                break;
            case 'G': out += GregorianText(locale, CAL_SERASTRING); break;
            default: break;
        }
    }
    return out;
}

void AppendQuoted(std::string& out, const std::string& literal) {
    out += '\'';
    for (char c : literal) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

// Windows' letters to ICU's: ddd and dddd are day names (EEE, EEEE); y is the year's last
// digits and yyyy the whole year; g is the era. Other letters are literal on Windows.
std::string IcuFromWindows(const std::string& windows) {
    std::string icu;
    for (const DatePatternToken& token : ScanDatePattern(windows)) {
        const int n = token.count;
        switch (token.letter) {
            case '\0':
                if (token.quoted)
                    AppendQuoted(icu, token.literal);
                else
                    icu += token.literal;
                break;
            case 'd':
                icu += n <= 2 ? std::string(static_cast<std::size_t>(n), 'd')
                              : std::string(n == 3 ? "EEE" : "EEEE");
                break;
            case 'M': icu += std::string(static_cast<std::size_t>(std::min(n, 4)), 'M'); break;
            case 'y': icu += n <= 2 ? "yy" : "yyyy"; break;
            case 'g': icu += 'G'; break;
            default: AppendQuoted(icu, std::string(static_cast<std::size_t>(n), token.letter));
        }
    }
    return icu;
}

// ICU's letters back to Windows' for GetDateFormatEx; fields Windows has no letter for are
// dropped (they stand in no pattern this program makes).
std::string WindowsFromIcu(const std::string& icu) {
    std::string windows;
    for (const DatePatternToken& token : ScanDatePattern(icu)) {
        const auto n = static_cast<std::size_t>(token.count);
        switch (token.letter) {
            case '\0':
                if (token.quoted || token.literal.find_first_of("dMyg") != std::string::npos)
                    AppendQuoted(windows, token.literal);
                else
                    windows += token.literal;
                break;
            case 'd': windows += std::string(std::min<std::size_t>(n, 2), 'd'); break;
            case 'E':
            case 'c':
            case 'e': windows += n >= 4 ? "dddd" : "ddd"; break;
            case 'M':
            case 'L': windows += std::string(std::min<std::size_t>(n, 4), 'M'); break;
            case 'y':
            case 'Y':
            case 'u': windows += n == 2 ? "yy" : "yyyy"; break;
            case 'G': windows += "gg"; break;
            default: break;
        }
    }
    return windows;
}

}  // namespace

std::string UserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return "pl_PL";
    std::string text = Utf8(name);
    for (char& c : text)
        if (c == '-') c = '_';
    return text.empty() ? "pl_PL" : text;
}

LocaleDatePatterns DatePatternsOf(const std::string& localeName) {
    const LocaleArgument locale = LocaleOf(localeName);
    const std::string shortPattern = LocaleText(locale, LOCALE_SSHORTDATE);
    const std::string longPattern = LocaleText(locale, LOCALE_SLONGDATE);
    return {shortPattern.empty() ? "d.MM.y" : IcuFromWindows(shortPattern),
            longPattern.empty() ? "d MMMM y" : IcuFromWindows(longPattern)};
}

std::string FormatDay(const std::string& localeName, const std::string& pattern, DateTime value) {
    const double day = std::isfinite(value) ? std::floor(value) : 0.0;
    const CivilDate date = DecodeDate(day);
    // SYSTEMTIME holds the years 1601 to 30827 only.
    if (date.year < 1601 || date.year > 30827) return {};
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    time.wDayOfWeek = static_cast<WORD>((static_cast<long long>(day) % 7 + 7 + 6) % 7);
    const LocaleArgument locale = LocaleOf(localeName);
    if (!IsGregorian(locale)) return Utf8(Plain(GregorianDay(locale, pattern, time)).c_str());
    const std::wstring format = Wide(WindowsFromIcu(pattern));
    wchar_t buffer[256] = {};
    // Without DATE_USE_ALT_CALENDAR: the calendar of the settings, Gregorian here.
    if (GetDateFormatEx(locale.get(), 0, &time, format.c_str(), buffer,
                        static_cast<int>(std::size(buffer)), nullptr) <= 0)
        return {};
    return Utf8(Plain(buffer).c_str());
}

// GetDateFormatEx needs no formatter of its own: the day is written as FormatDay writes it.
struct DayFormatter::System {
    std::string localeName;
    std::string pattern;
};

DayFormatter::DayFormatter(const std::string& localeName, const std::string& pattern)
    : system_(std::make_unique<System>(System{localeName, pattern})) {}

DayFormatter::~DayFormatter() = default;

std::string DayFormatter::Format(DateTime value) const {
    return FormatDay(system_->localeName, system_->pattern, value);
}

}  // namespace rach
