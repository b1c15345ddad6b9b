#include "site/tally_text.h"

#include <charconv>

namespace rach::site {

std::string HalfPointsText(std::int64_t halves) {
    char buffer[32];
    // Exact within six significant digits: the whole number, or it and ".5".
    if (halves >= 0 && halves < 2'000'000 && (halves % 2 == 0 || halves < 200'000)) {
        char* end = std::to_chars(buffer, buffer + sizeof buffer, halves / 2).ptr;
        if (halves % 2 != 0) {
            *end++ = '.';
            *end++ = '5';
        }
        return std::string(buffer, end);
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(halves) * 0.5,
                      std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace rach::site
