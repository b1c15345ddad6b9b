/*
 * Converts between calendar fields and the day count, with 1899-12-30 as day 0, so 1900-01-01 is
 * 2. EncodeDate gives whole days and EncodeTime a fraction below 1, so their sum is a full value.
 */
#include "base/date_time.h"

#include <chrono>
#include <cmath>

namespace rach {

namespace {
constexpr std::chrono::sys_days kEpoch = std::chrono::year{1899} / 12 / 30;
}

std::optional<DateTime> EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // The ranges above let 31 April through; converted unchecked, it would become 1 May.
    if (!ymd.ok()) return std::nullopt;
    return static_cast<double>((std::chrono::sys_days{ymd} - kEpoch).count());
}

CivilDate DecodeDate(DateTime value) {
    // Rounds down, not toward zero: -1.25 belongs to day -2, 1899-12-28.
    const double whole = std::floor(value);
    // Clamp far outside any calendar the formats can show, so the conversion stays defined.
    const double bounded = std::isfinite(whole) ? std::fmax(-1.0e7, std::fmin(1.0e7, whole)) : 0.0;
    // Ten million days are some 27,400 years, which keeps the year within chrono's ±32767. An
    // infinity or NaN arrives here as day 0.
    const std::chrono::year_month_day ymd{kEpoch + std::chrono::days{static_cast<long>(bounded)}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<double> EncodeTime(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // 18:00:00 is 64800 / 86400 = 0.75.
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace rach
