#pragma once
// The one way numbers become text in pages, stat.dat and messages: decimal digits and "." in
// every locale (never printf under a user locale).

#include <cstdint>
#include <string>

namespace rach {

// Decimal text of a whole number.
std::string IntToStr(std::int64_t value);
// Appends the decimal text of value with at least width digits, leading zeros before it.
void AppendZeroPadded(std::string& out, int value, int width);
// Fixed point with two decimals, as "%.2f" prints in the C locale.
std::string FixedTwoDecimals(double value);

}  // namespace rach
