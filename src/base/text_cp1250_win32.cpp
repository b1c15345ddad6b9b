// The Windows-1250 conversions through the system's own code page 1250.

#include <windows.h>

#include "base/text.h"

namespace rach {

namespace {

constexpr UINT kCp1250 = 1250;

std::wstring Widen(UINT codePage, DWORD flags, std::string_view bytes, bool& ok) {
    ok = true;
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view cp1250) {
    bool ok = false;
    const std::wstring wide = Widen(kCp1250, 0, cp1250, ok);
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::optional<std::string> Utf8ToCp1250(std::string_view utf8) {
    bool ok = false;
    // Malformed UTF-8 is refused, as a character without a Windows-1250 form is.
    const std::wstring wide = Widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, ok);
    if (!ok) return std::nullopt;
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    // No best fit ("à" would become "a") and no default character: a character without a form
    // of its own makes the conversion fail.
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kCp1250, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kCp1250, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), length,
                        nullptr, &usedDefault);
    if (usedDefault) return std::nullopt;
    return out;
}

}  // namespace rach
