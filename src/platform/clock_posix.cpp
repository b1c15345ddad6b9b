/*
 * Reads the clock once per call and splits it into local fields, so one result describes one
 * instant.
 */
#include <ctime>

#include "platform/clock.h"

namespace rach {

DateTime Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give January 2024.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0.0);
}

LocalTime Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A leap second reads as the last ordinary one.
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            local.tm_hour,
            local.tm_min,
            local.tm_sec > 59 ? 59 : local.tm_sec};
}

}  // namespace rach
