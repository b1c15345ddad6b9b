// argv holds the arguments in the ANSI code page, which loses every character outside it; the
// wide command line has them all. A console window shows UTF-8 right only when a character's
// bytes come in one call, so its lines go to it as UTF-16.

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/console_win32.h"
#include "platform/line_buffer.h"
#include "platform/program_arguments.h"

namespace rach {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), n, nullptr, nullptr);
        utf8.pop_back();
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    return arguments;
}

bool IsConsole(void* handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool WriteToConsole(void* handle, std::string_view utf8) {
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    // In pieces a console takes at once, never between the two halves of a surrogate pair.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t done = 0; done < wide.size();) {
        std::size_t count = std::min(kPiece, wide.size() - done);
        if (count < wide.size() - done && IS_HIGH_SURROGATE(wide[done + count - 1])) --count;
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(count), &written,
                           nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

namespace {

// A stream whose handle is a console writes its lines there as UTF-16; through a pipe or into a
// file it keeps writing the UTF-8 bytes.
void WriteLinesToConsole(std::ostream& stream, DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (!IsConsole(handle)) return;
    // Never freed: the streams are flushed at the very end, after every static object is gone.
    auto* const lines =
        new LineBuffer([handle](std::string_view text) { return WriteToConsole(handle, text); });
    stream.rdbuf(lines);
    // Each line goes whole once it ends; a flush after each piece of it would cut it.
    stream.unsetf(std::ios_base::unitbuf);
}

}  // namespace

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
    // Binary streams: a message ends with "\n" as on other systems, not "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    WriteLinesToConsole(std::cout, STD_OUTPUT_HANDLE);
    WriteLinesToConsole(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace rach
