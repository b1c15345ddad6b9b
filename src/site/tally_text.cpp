/*
 * Writes a count of half points as points, using integers where the result is exact in six digits
 * and floating point otherwise.
 */
#include "site/tally_text.h"

#include <charconv>

namespace rach::site {

// No terminating null is written; the returned pointer marks the end.
char* HalfPointsTextAt(char* buffer, std::int64_t halves) {
    // Exact within six significant digits: the whole number, or it and ".5".
    if (halves >= 0 && halves < 2'000'000 && (halves % 2 == 0 || halves < 200'000)) {
        char* end = std::to_chars(buffer, buffer + kHalfPointsRoom, halves / 2).ptr;
        if (halves % 2 != 0) {
            *end++ = '.';
            *end++ = '5';
        }
        return end;
    }
    // Negative and longer values come here: -1 gives "-0.5" and 2000000 gives "1e+06".
    return std::to_chars(buffer, buffer + kHalfPointsRoom, static_cast<double>(halves) * 0.5,
                         std::chars_format::general, 6)
        .ptr;
}

std::string HalfPointsText(std::int64_t halves) {
    char buffer[kHalfPointsRoom];
    return std::string(buffer, HalfPointsTextAt(buffer, halves));
}

}  // namespace rach::site
