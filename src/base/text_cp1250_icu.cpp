// The Windows-1250 conversions through ICU.

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include "base/text.h"

namespace rach {

namespace {

// Lets unique_ptr close the converter on each return path of Utf8ToCp1250, the early failures
// included.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Null when ICU cannot open the converter; Utf8ToCp1250 then fails as it does for a text it cannot
// convert.
Converter OpenCp1250() {
    UErrorCode status = U_ZERO_ERROR;
    Converter conv{ucnv_open("windows-1250", &status)};
    if (U_FAILURE(status)) return nullptr;
    return conv;
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view cp1250) {
    const icu::UnicodeString unicode(cp1250.data(), static_cast<int32_t>(cp1250.size()),
                                     "windows-1250");
    std::string utf8;
    unicode.toUTF8String(utf8);
    return utf8;
}

std::optional<std::string> Utf8ToCp1250(std::string_view utf8) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // fromUTF8 replaces malformed sequences with U+FFFD; a real U+FFFD has no Windows-1250 form
    // either, so both are refused below.
    Converter conv = OpenCp1250();
    if (!conv) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // By default ICU writes a substitute byte for a character it cannot map and reports success.
    // The stop callback turns that into an error status, on which the refusal below rests.
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return std::nullopt;
    // One byte per UTF-16 unit is enough for a single-byte code page; the extra one takes the
    // closing NUL. "żó" has 2 units, so the room is 3 and written is 2.
    std::string out(static_cast<std::size_t>(unicode.length()) + 1, '\0');
    const int32_t written =
        ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                        unicode.getBuffer(), unicode.length(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace rach
