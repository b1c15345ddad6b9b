#pragma once
// Asking the person at the terminal: whether standard input is one, and a line typed there,
// shown or (a password) not. UTF-8.

#include <optional>
#include <string>

namespace rach {

bool InputIsTerminal();
// The line typed (without its end), or nothing at the end of the input. With hidden, what is
// typed is not shown (the terminal's echo is turned off for the line and back on after).
std::optional<std::string> ReadTerminalLine(bool hidden);

}  // namespace rach
