// File names are UTF-8 here, and "/" alone separates directories.

#include "base/text.h"
#include "platform/path_text.h"

namespace rach {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string DirectoryTextAsPath(std::string_view cp1250) {
    std::string relative = Cp1250ToUtf8(cp1250);
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

}  // namespace rach
