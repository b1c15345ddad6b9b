/*
 * Reads one line from the console as UTF-16 and returns it as UTF-8; input that is no console,
 * such as a pipe, is read as bytes instead.
 */
#include <windows.h>

#include <iostream>

#include "platform/terminal_input.h"

namespace rach {

namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

// The first call only measures, the second fills the string. An empty text returns early, because
// WideCharToMultiByte fails on a length of 0.
std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

}  // namespace

bool InputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(Input(), &mode) != 0;
}

std::optional<std::string> ReadTerminalLine(bool hidden) {
    DWORD before = 0;
    if (!GetConsoleMode(Input(), &before)) {
        std::string line;
        if (!std::getline(std::cin, line)) return std::nullopt;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    if (hidden) SetConsoleMode(Input(), before & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::wstring line;
    bool ended = false;
    for (;;) {
        wchar_t c = 0;
        DWORD count = 0;
        if (!ReadConsoleW(Input(), &c, 1, &count, nullptr) || count == 0) {
            // A failed or empty read means the end of the input only when nothing came before it;
            // otherwise the text so far is the line.
            ended = line.empty();
            break;
        }
        if (c == L'\n') break;
        if (c != L'\r') line += c;
    }
    if (hidden) {
        SetConsoleMode(Input(), before);
        // Enter was not echoed either.
        std::cerr << "\n";
    }
    if (ended) return std::nullopt;
    return Utf8(line);
}

}  // namespace rach
