#include <ctime>

#include "platform/clock.h"

namespace rach {

DateTime Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0.0);
}

}  // namespace rach
