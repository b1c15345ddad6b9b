#pragma once
// What the operating system's regional settings give for one locale: its date patterns and a
// day written in a pattern with the locale's month names. One implementation per system.

#include <memory>
#include <string>

#include "base/date_time.h"

namespace rach {

struct LocaleDatePatterns {
    std::string shortPattern;  // UTF-8, in ICU's pattern letters ("d.MM.y")
    std::string longPattern;   // "d MMMM y"
};

// localeName without code set or modifier ("pl_PL").
LocaleDatePatterns DatePatternsOf(const std::string& localeName);

// The name of the locale whose formats the user chose ("pl_PL"): on Windows the user's own
// regional settings, elsewhere LC_ALL, else LC_TIME, else LANG ("pl_PL" when they name none,
// "C" or "POSIX").
std::string UserLocaleName();

// The whole day of value in pattern, UTF-8; empty when the pattern cannot be used.
std::string FormatDay(const std::string& localeName, const std::string& pattern, DateTime value);

// FormatDay for many days in one pattern: the system's formatter is made once (making one costs
// far more than a day written with it). Safe to use from several threads at once.
class DayFormatter {
public:
    DayFormatter(const std::string& localeName, const std::string& pattern);
    ~DayFormatter();
    DayFormatter(const DayFormatter&) = delete;
    DayFormatter& operator=(const DayFormatter&) = delete;

    std::string Format(DateTime value) const;

private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace rach
