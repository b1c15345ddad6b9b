// The regional date formats from ICU's locale data.

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/locale_formats.h"

namespace rach {

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
constexpr double kMillisPerDay = 86400000.0;

// Pages and stat.dat carry Gregorian days in Latin digits whatever calendar and digits the
// locale prefers; the order of the fields and the separators still come from the locale.
icu::Locale DateLocale(const std::string& localeName) {
    return icu::Locale((localeName + "@calendar=gregorian;numbers=latn").c_str());
}

// Direction marks (LRM, RLM, ALM) have no place in a Windows-1250 or ISO 8859-2 text.
void StripDirectionMarks(icu::UnicodeString& text) {
    for (const char16_t mark : {u'\u200E', u'\u200F', u'\u061C'})
        text.findAndReplace(icu::UnicodeString(mark), icu::UnicodeString());
}

std::string IcuPattern(const icu::Locale& locale, icu::DateFormat::EStyle style) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return style == icu::DateFormat::kShort ? "d.MM.y" : "d MMMM y";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    StripDirectionMarks(pattern);
    std::string utf8;
    pattern.toUTF8String(utf8);
    return utf8;
}

}  // namespace

std::string UserLocaleName() {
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

LocaleDatePatterns DatePatternsOf(const std::string& localeName) {
    const icu::Locale locale = DateLocale(localeName);
    return {IcuPattern(locale, icu::DateFormat::kShort),
            IcuPattern(locale, icu::DateFormat::kLong)};
}

namespace {

// Nothing when the pattern cannot be used.
std::unique_ptr<icu::SimpleDateFormat> MakeFormat(const std::string& localeName,
                                                  const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                          DateLocale(localeName), status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    return format;
}

std::string FormatWith(const icu::SimpleDateFormat& format, DateTime value) {
    const double day = std::isfinite(value) ? std::floor(value) : 0.0;
    icu::UnicodeString text;
    format.format((day - kUnixEpochDays) * kMillisPerDay, text);
    StripDirectionMarks(text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}  // namespace

std::string FormatDay(const std::string& localeName, const std::string& pattern, DateTime value) {
    const std::unique_ptr<icu::SimpleDateFormat> format = MakeFormat(localeName, pattern);
    return format ? FormatWith(*format, value) : std::string();
}

// ICU's formatters are not to be shared between threads without a lock.
struct DayFormatter::System {
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::mutex lock;
};

DayFormatter::DayFormatter(const std::string& localeName, const std::string& pattern)
    : system_(std::make_unique<System>()) {
    system_->format = MakeFormat(localeName, pattern);
}

DayFormatter::~DayFormatter() = default;

std::string DayFormatter::Format(DateTime value) const {
    if (!system_->format) return {};
    const std::lock_guard guard(system_->lock);
    return FormatWith(*system_->format, value);
}

}  // namespace rach
