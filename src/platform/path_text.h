#pragma once
// Paths as texts: UTF-8 for messages and arguments, and the Windows-1250 directory texts of
// stat.dat as paths of this system. A path travels through the layers as std::filesystem::path
// (UTF-16 inside on Windows); PathText and PathFromUtf8 are the one way between it and text,
// taken only where a path is shown, stored, or arrives as text.

#include <filesystem>
#include <string>
#include <string_view>

namespace rach {

// The path as UTF-8 text: for a message, a settings value, a line of a file.
std::string PathText(const std::filesystem::path& path);
// The path for a message: UTF-8, at most kPathInMessageLength characters, control bytes
// visible (ShortForMessage).
std::string PathForMessage(const std::filesystem::path& path);
// A path from UTF-8 text (an argument, a widget's text, a settings value).
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A directory text of stat.dat (Windows-1250, relative, "\" or "/" between its parts) as a
// relative path text of this system, UTF-8 with "/" between the parts.
std::string DirectoryTextAsPath(std::string_view cp1250);

// Why a directory text of stat.dat cannot name a site inside the start directory (it holds a
// control byte, which a system cuts the name at or refuses, is absolute, holds a drive or a ".."
// part), in Polish; empty when it can. The rule looks at exactly the bytes the system will get,
// the same on every system, so a stat.dat means the same everywhere.
std::string DirectoryTextProblem(std::string_view cp1250);
// The first control byte (0x00-0x1F) of a directory text, as DirectoryTextProblem's reason.
std::string ControlByteProblem(std::string_view cp1250);

// Why a directory text typed for a player cannot be used (DirectoryTextProblem, then each part: a
// Windows device name, a character Windows refuses in names, a trailing dot or blank, more than
// 255 characters), in Polish; empty when it can. The same rules on every system, so a directory
// typed anywhere works on Windows too.
std::string TypedDirectoryProblem(std::string_view cp1250);

// Whether a name (one part of a path, ASCII or UTF-8) names a device on Windows in every folder:
// CON, PRN, AUX, NUL, COM1-9 or LPT1-9 in any letter case, before any extension ("con.txt" too)
// and with blanks before it ("nul .x"). The one rule for typed folders, system paths and pages.
bool IsWindowsDeviceName(std::string_view part);
// Whether Windows refuses the character in names: a control character or < > : " | ? *.
bool IsWindowsReservedCharacter(char32_t c);
// Why Windows cannot take one name of a path (UTF-8): a device name, a character it refuses, a
// dot or blank at the end, which it drops; in Polish, empty when it can. The one rule for typed
// folders and the paths of the Windows calls.
std::string WindowsNameProblem(std::string_view utf8Part);

// The site root a directory text names, as Windows compares folders: letter case, "\" or "/",
// trailing dots and blanks of a part, "." and empty parts do not count. Two texts with one key
// name one folder.
std::string SiteFolderKey(std::string_view cp1250);

}  // namespace rach
