/*
 * Tells whether standard input is a terminal and reads one line from it, hiding a password by
 * changing the terminal's local flags around the read.
 */
#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "platform/terminal_input.h"

namespace rach {

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadTerminalLine(bool hidden) {
    termios before{};
    const bool quiet = hidden && tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        // TCSANOW: what was typed ahead stays to be read.
        termios silent = before;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // With ECHO off, ECHONL still shows the line break of Enter, so later output starts on a
        // new line.
        silent.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // Comes before the check of the read, so the end of the input leaves the echo restored too.
    if (quiet) tcsetattr(STDIN_FILENO, TCSANOW, &before);
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace rach
