#pragma once
// Texts are Windows-1250 byte strings; UTF-8 exists only at the edges (widgets, arguments,
// messages).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rach {

// Every byte converts; the bytes that Windows-1250 leaves undefined become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp1250);
// Fails when the text holds a character without a Windows-1250 form or is not valid UTF-8.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8);

// Removes every byte of value 32 or less from both ends.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// An optional sign and decimal digits only, within 32 bits; anything else fails.
std::optional<std::int32_t> StrToIntStrict(std::string_view text);

// Decimal text of a number, independent of the locale.
std::string IntToStr(std::int64_t value);

}  // namespace rach
