// Which handles are a console's, and a Polish line written to a console as it shows it. Where
// the tests run without a console (a pipe for every standard handle and none to open), the
// console's half is skipped, unless RACHOWNIKI_CONSOLE is set: make test-windows runs it once
// more so, in a terminal of its own, where Wine gives the program a console.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/console_win32.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

TEST(Console, APipeAFileAndNoHandleAreNoConsole) {
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    EXPECT_FALSE(IsConsole(read));
    EXPECT_FALSE(IsConsole(write));
    CloseHandle(read);
    CloseHandle(write);

    testing::ScratchDirectory directory;
    const HANDLE file = CreateFileW((directory.path() / L"wynik.txt").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsConsole(file));
    CloseHandle(file);

    EXPECT_FALSE(IsConsole(nullptr));
    EXPECT_FALSE(IsConsole(INVALID_HANDLE_VALUE));
}

TEST(Console, APolishLineReachesTheConsoleAsItsLetters) {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        if (std::getenv("RACHOWNIKI_CONSOLE")) FAIL() << "no console in a terminal";
        GTEST_SKIP() << "no console to write to";
    }
    ASSERT_TRUE(IsConsole(console));
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &before));
    // At a line's start, so that what is read back is this line's.
    ASSERT_TRUE(WriteToConsole(console, "\r"));
    const COORD start{0, before.dwCursorPosition.Y};
    const std::wstring line = L"zażółć gęślą jaźń";
    ASSERT_TRUE(WriteToConsole(console, "zażółć gęślą jaźń\n"));
    std::wstring shown(line.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()),
                                            start, &read));
    shown.resize(read);
    EXPECT_EQ(shown, line);
    CloseHandle(console);
}

}  // namespace
}  // namespace rach
