/*
 * Judges directory texts and file names by Windows' naming rules on whatever system it runs, and
 * turns paths into text for messages. The checks build on each other: TypedDirectoryProblem first
 * runs DirectoryTextProblem, which itself begins with ControlByteProblem, then puts each part
 * through WindowsNameProblem. Each of them returns a Polish reason, or an empty string when it
 * finds nothing to object to. Nothing here touches the disk or keeps state, so the answers depend
 * on the text alone.
 */
#include "platform/path_text.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace rach {

namespace {

constexpr std::size_t kLongestName = 255;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The parts of a directory text, "\" and "/" both separating them.
std::vector<std::string_view> Parts(std::string_view cp1250) {
    // The parts are views into the caller's text, which must outlive them. Because the loop also
    // runs at begin == size, an empty text gives one empty part and "a/" gives "a" and ""; callers
    // have to expect empty parts.
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0; begin <= cp1250.size();) {
        std::size_t end = begin;
        while (end < cp1250.size() && !IsSeparator(cp1250[end])) ++end;
        parts.push_back(cp1250.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

std::string_view WithoutTrailingDotsAndBlanks(std::string_view part) {
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    return part;
}

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 letter pass through untouched.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

bool IsWindowsDeviceName(std::string_view part) {
    // Cut at the first dot, not the last: "con.tar.gz" gives "CON". Blanks go only after the cut,
    // so "nul .x" becomes "NUL " and then "NUL".
    std::string stem = Upper(part.substr(0, part.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    // Exactly one digit from 1 to 9 may follow, so "COM1" is a device while "COM0" and "COM10" are
    // ordinary names.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

bool IsWindowsReservedCharacter(char32_t c) {
    return c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
           c == '*';
}

std::string WindowsNameProblem(std::string_view utf8Part) {
    if (IsWindowsDeviceName(utf8Part))
        return "„" + std::string(utf8Part) + "” to nazwa urządzenia w systemie Windows";
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and cannot match a refused ASCII character.
    for (const char c : utf8Part)
        if (IsWindowsReservedCharacter(static_cast<unsigned char>(c)))
            return "nazwa zawiera znak, którego system Windows nie dopuszcza w nazwach plików";
    if (!utf8Part.empty() && (utf8Part.back() == '.' || utf8Part.back() == ' '))
        return "nazwa kończy się kropką lub spacją, co system Windows pomija";
    return {};
}

std::string TypedDirectoryProblem(std::string_view cp1250) {
    if (std::string problem = DirectoryTextProblem(cp1250); !problem.empty()) return problem;
    for (const std::string_view part : Parts(cp1250)) {
        // Empty parts (doubled or trailing separators) and "." name no folder of their own.
        // Without this skip, "." would be refused below for its trailing dot.
        if (part.empty() || part == ".") continue;
        // Windows-1250 letters stay letters in UTF-8: no rule of a name changes its answer.
        if (std::string problem = WindowsNameProblem(Cp1250ToUtf8(part)); !problem.empty())
            return problem;
        // Measured on the Windows-1250 text, where one byte is one character; in UTF-8 a Polish
        // letter would count twice.
        if (part.size() > kLongestName)
            return "nazwa „" + ShortForMessage(Cp1250ToUtf8(part)) + "” jest dłuższa niż " +
                   std::to_string(kLongestName) + " znaków";
    }
    return {};
}

// For example "Foo\.\Bar. /" has the parts "Foo", ".", "Bar. " and "", and gives "foo/bar". A ".."
// part would vanish like "." instead of climbing, so the key stands for a folder only when
// DirectoryTextProblem accepts the text.
std::string SiteFolderKey(std::string_view cp1250) {
    std::string key;
    for (const std::string_view part : Parts(cp1250)) {
        const std::string_view name = WithoutTrailingDotsAndBlanks(part);
        if (name.empty()) continue;  // "", "." and what Windows makes of "  " or ". ."
        if (!key.empty()) key += '/';
        for (const char c : name) key += LowerCp1250(c);
    }
    return key;
}

std::string ControlByteProblem(std::string_view cp1250) {
    // The cast matters where char is signed: Windows-1250 letters from 0x80 up would be negative
    // there and pass for control bytes.
    const auto control = std::find_if(cp1250.begin(), cp1250.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control == cp1250.end()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(*control);
    // The two hex digits are the high and low half of the byte: a tab (0x09) shows as \x09.
    return std::string("zawiera znak sterujący \\x") + kHex[byte >> 4] + kHex[byte & 15] +
           ", którego system nie przyjmuje w nazwach folderów";
}

std::string DirectoryTextProblem(std::string_view cp1250) {
    // First: a NUL would end the name the system sees before the part a later rule looks at.
    if (std::string problem = ControlByteProblem(cp1250); !problem.empty()) return problem;
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (!cp1250.empty() && separator(cp1250.front())) return "to ścieżka bezwzględna";
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Refused even without a separator after the colon, as in "C:gry".
    if (cp1250.size() >= 2 && letter(cp1250[0]) && cp1250[1] == ':') return "zawiera literę dysku";
    for (std::size_t begin = 0; begin <= cp1250.size();) {
        std::size_t end = begin;
        while (end < cp1250.size() && !separator(cp1250[end])) ++end;
        const std::string_view part = cp1250.substr(begin, end - begin);
        // Windows drops trailing dots and blanks, so ". ." and "..." count as ".." there.
        const bool onlyDots = part.find_first_not_of(". ") == std::string_view::npos;
        // The first and last dot differ only when there are at least two, so "..", ". ." and "..."
        // are refused, while "", " " and "." pass.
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
