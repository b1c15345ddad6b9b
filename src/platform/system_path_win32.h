#pragma once
// Paths as the Windows calls take them. Only the *_win32.cpp files of this folder include it.

#include <filesystem>
#include <string>

namespace rach {

// Why Windows cannot take the path as a file name of its own (a device name such as CON, a
// character it reserves, a trailing dot or blank), in Polish; empty when it can.
std::string SystemPathProblem(const std::filesystem::path& path);

// The path for the wide-character calls, always in the long form: the "\\?\" prefix (or
// "\\?\UNC\" for a share), absolute, "." and ".." parts resolved, "\" between its parts. Empty
// when the path cannot name a file on Windows.
std::wstring SystemPath(const std::filesystem::path& path);

// ENAMETOOLONG when a name of the path (SystemPath's form) is longer than Windows allows, else 0.
int NameLengthError(const std::wstring& systemPath);

// The errno value that stands for a Windows error code, so messages read as on other systems.
int ErrnoOfSystemError(unsigned long error);

}  // namespace rach
