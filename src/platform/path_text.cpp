/*
 * Judges directory texts by their characters alone, without asking the file system, and turns
 * paths into UTF-8 for messages.
 */
#include "platform/path_text.h"

#include "base/text.h"

namespace rach {

std::string DirectoryTextProblem(std::string_view cp1250) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (!cp1250.empty() && separator(cp1250.front())) return "to ścieżka bezwzględna";
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (cp1250.size() >= 2 && letter(cp1250[0]) && cp1250[1] == ':') return "zawiera literę dysku";
    // "a/" gives "a" at 0 and an empty part at 2, then begin is 3 and the loop ends.
    for (std::size_t begin = 0; begin <= cp1250.size();) {
        std::size_t end = begin;
        while (end < cp1250.size() && !separator(cp1250[end])) ++end;
        const std::string_view part = cp1250.substr(begin, end - begin);
        // Windows drops trailing dots and blanks, so ". ." and "..." count as ".." there.
        const bool onlyDots = part.find_first_not_of(". ") == std::string_view::npos;
        // The first and last dot differ only when there are two or more: ". ." gives 0 and 2,
        // while "." and an empty part pass.
        if (onlyDots && part.find('.') != part.rfind('.')) return "zawiera część „..”";
        begin = end + 1;
    }
    return {};
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string PathForMessage(const std::filesystem::path& path) {
    return ShortForMessage(PathText(path), kPathInMessageLength);
}

}  // namespace rach
