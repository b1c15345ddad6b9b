// The second process was started by the user, so it may give the foreground away: to the first
// process's own window, which it finds among the top-level windows by their thread's process.

#include <windows.h>

#include "platform/program_window.h"

namespace rach {

namespace {

struct Search {
    DWORD process = 0;
    HWND found = nullptr;
};

// The toolkit keeps hidden helper windows too; the program's window is visible and has no owner.
BOOL CALLBACK TakeIfProgramWindow(HWND window, LPARAM searchAddress) {
    auto& search = *reinterpret_cast<Search*>(searchAddress);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window) ||
        GetWindow(window, GW_OWNER) != nullptr)
        return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

bool BringWindowOfProcessForward(long pid) {
    if (pid <= 0) return false;
    Search search;
    search.process = static_cast<DWORD>(pid);
    EnumWindows(&TakeIfProgramWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return false;
    // Later activations of its own (a box it opens) are the first process's to make.
    AllowSetForegroundWindow(search.process);
    if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
    // An open box of that window is what takes the typing, not the window behind it.
    const HWND popup = GetLastActivePopup(search.found);
    return SetForegroundWindow(popup != nullptr ? popup : search.found) != 0;
}

}  // namespace rach
