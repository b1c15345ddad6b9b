// File names are UTF-16 on Windows, and "\" and "/" both separate directories, so a directory
// text keeps its separators as typed.

#include "base/text.h"
#include "platform/path_text.h"

namespace rach {

// With "\" between the parts, so that messages name a path as Windows writes it.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
    std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    path.make_preferred();
    return path;
}

std::string DirectoryTextAsPath(std::string_view cp1250) { return Cp1250ToUtf8(cp1250); }

}  // namespace rach
