#pragma once
// The console window of Windows, which takes text as UTF-16: UTF-8 bytes written to it one call
// at a time show a Polish letter as two wrong characters. Only the *_win32.cpp files of this
// folder include it.

#include <string_view>

namespace rach {

// Whether handle (a HANDLE) is a console's; a pipe, a file or no handle is not.
bool IsConsole(void* handle);
// Writes the UTF-8 text to the console as UTF-16, all of it; false when it could not.
bool WriteToConsole(void* handle, std::string_view utf8);

}  // namespace rach
