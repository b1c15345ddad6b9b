#pragma once
// Texts are Windows-1250 byte strings; UTF-8 exists only at the edges (widgets, arguments,
// messages).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rach {

// Every byte converts; the bytes that Windows-1250 leaves undefined become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp1250);
// Fails when the text holds a character without a Windows-1250 form or is not valid UTF-8.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8);

// A blank as C's formatted input skips it: space, tab, line feed, vertical tab, form feed,
// carriage return.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// What trimming removes: every byte of value 32 or less.
constexpr bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes every byte of value 32 or less from both ends.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// An optional sign and decimal digits at the start of a text, the one integer rule of the
// program. Nothing is skipped before the sign.
struct SignedDigits {
    std::size_t signEnd = 0;  // 1 after a sign, else 0
    std::size_t end = 0;      // after the last digit; == signEnd when there is no digit
    bool inRange = false;     // the digits make a number within 32 bits
    std::int32_t value = 0;   // meaningful when inRange

    bool hasDigits() const { return end > signEnd; }
    std::size_t digitCount() const { return end - signEnd; }
};
SignedDigits ScanSignedDigits(std::string_view text);

// An optional sign and decimal digits only, within 32 bits; anything else fails.
std::optional<std::int32_t> StrToIntStrict(std::string_view text);

// A text read from a file, in single quotes for a message (UTF-8): at most kQuotedLength
// characters of it followed by "…" when it is longer, control bytes written as \xNN, so that a
// damaged line of any length gives a short message that shows what is there.
inline constexpr std::size_t kQuotedLength = 60;
std::string QuoteForMessage(std::string_view cp1250);
// A UTF-8 text of a message (a path, a name) made safe and short: control bytes, NUL among them,
// as \xNN (nothing reaches a terminal raw, nothing cuts the message short) and, past
// maxLength characters (std::string::npos: any length), its middle left out as "…", so both
// ends of a path stay readable.
std::string ShortForMessage(std::string_view utf8, std::size_t maxLength = kQuotedLength);
// A path holds the start directory, the directory text (itself at most kQuotedLength in a
// message) and a page's name: room for all three, and still a message of a few lines.
inline constexpr std::size_t kPathInMessageLength = 160;

// What the user is told when the memory runs out, instead of the library's own text.
inline constexpr const char* kOutOfMemoryText =
    "Zabrakło pamięci operacyjnej; działania nie dokończono";

// Letters of Windows-1250 and their lower case, whatever the C locale says.
bool IsLetterCp1250(char c);
char LowerCp1250(char c);

}  // namespace rach
