#pragma once
// What the POSIX files of this folder share. Only the *_posix.cpp files include it.

#include <string_view>

namespace rach {

// Writes every byte to fd, going on after short writes and interruptions; 0 or the errno.
int WriteAll(int fd, std::string_view bytes);

}  // namespace rach
