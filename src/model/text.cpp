/*
 * Converts text between Windows-1250 and UTF-8 by way of ICU's UTF-16 strings, and trims, parses
 * and prints it byte by byte without consulting the locale. The functions share no state;
 * Utf8ToCp1250 opens a converter for each call.
 */
#include "model/text.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <charconv>
#include <memory>

namespace rach {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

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
    // ICU's default is to put a substitute character where the target has none; with the stop
    // callback the conversion reports an error instead.
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return std::nullopt;
    // Windows-1250 needs at most one byte for each UTF-16 unit. The extra byte takes the
    // terminating zero, which the resize below cuts off again.
    std::string out(static_cast<std::size_t>(unicode.length()) + 1, '\0');
    const int32_t written = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                            unicode.getBuffer(), unicode.length(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The result points into the caller's bytes and lives no longer than they do. In a text of blanks
// alone begin runs up to end, which gives an empty view.
std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::optional<std::int32_t> StrToIntStrict(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t digits = 0;
    if (text[0] == '+' || text[0] == '-') digits = 1;
    // A sign with nothing after it is no number.
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const bool negative = text[0] == '-';
    std::int64_t magnitude = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so the product above stays far inside 64 bits however long the
        // text is. The bound is one more than the largest positive value: "-2147483648" passes
        // here and below, "2147483648" passes here and is refused below.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string IntToStr(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room enough.
    // It writes no terminating zero; result.ptr marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace rach
