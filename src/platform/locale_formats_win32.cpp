// The regional date formats from the user's regional settings: GetLocaleInfoEx for the patterns,
// GetDateFormatEx for days with month names. The shared code reads ICU's pattern letters, so the
// patterns are translated both ways here.

#include <windows.h>

#include <cmath>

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

std::string LocaleText(const LocaleArgument& locale, LCTYPE type) {
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH * 4] = {};
    if (GetLocaleInfoEx(locale.get(), type, buffer, static_cast<int>(std::size(buffer))) <= 0)
        return {};
    return Utf8(buffer);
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
    const std::wstring format = Wide(WindowsFromIcu(pattern));
    wchar_t buffer[256] = {};
    if (GetDateFormatEx(locale.get(), 0, &time, format.c_str(), buffer,
                        static_cast<int>(std::size(buffer)), nullptr) <= 0)
        return {};
    return Utf8(buffer);
}

}  // namespace rach
