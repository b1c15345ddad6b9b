#pragma once
// A command-line program's arguments and messages as UTF-8 texts, whatever the system's own
// encoding of them is. One implementation per system.

#include <string>
#include <vector>

namespace rach {

// The arguments after the program's name, UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes the UTF-8 that the program writes to std::cout and std::cerr read right in a console;
// through a pipe or into a file the bytes stay as they are.
void UseUtf8Console();

}  // namespace rach
