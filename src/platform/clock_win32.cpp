/*
 * Takes all fields from one GetLocalTime call per result; SYSTEMTIME holds full years and months
 * from 1, so nothing is added.
 */
#include <windows.h>

#include "platform/clock.h"

namespace rach {

DateTime Today() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return EncodeDate(local.wYear, local.wMonth, local.wDay).value_or(0.0);
}

LocalTime Now() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {{local.wYear, local.wMonth, local.wDay}, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace rach
