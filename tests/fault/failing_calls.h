#pragma once
// System calls of this test program that fail on request: the program's own code, linked into
// the test, calls these in place of the C library's (which they call otherwise).

namespace rach::fault {

enum class FailingCall { none, rename, folderSync, setFileTimes };

// While it lives, the call fails with error (an errno value) every time after the first
// passing ones.
class CallFails {
public:
    CallFails(FailingCall call, int error, int passing = 0);
    ~CallFails();
    CallFails(const CallFails&) = delete;
    CallFails& operator=(const CallFails&) = delete;
};

}  // namespace rach::fault
