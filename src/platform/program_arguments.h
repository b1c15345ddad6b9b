#pragma once
// A command-line program's arguments and messages as UTF-8 texts, whatever the system's own
// encoding of them is. One implementation per system.

#include <string>
#include <vector>

namespace rach {

// The arguments after the program's name, UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes what the program writes to a console read as UTF-8.
void UseUtf8Console();

}  // namespace rach
