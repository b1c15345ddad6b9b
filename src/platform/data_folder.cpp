/*
 * Picks the folder that holds the data from sources handed in by the caller, and reads single
 * values out of a settings file's text. DataFolderInUse prefers the remembered folder while it is
 * a directory and otherwise falls to DataFolderFrom, which tries the known documents folder, then
 * the documents folder named by text, then home. The overloads without arguments feed both from
 * SystemDataFolderSources. The two parsers take their text apart with TakeLine and let the last
 * matching line win.
 */
#include "platform/data_folder.h"

#include <optional>
#include <string_view>

#include "platform/path_text.h"

namespace rach {

namespace {

constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR";
constexpr std::string_view kHomeVariable = "$HOME";

// The next line of a settings file, taken off text: its line end and leading blanks left out.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no line feed left, end + 1 would wrap to 0 and give the same text back; emptying it
    // instead is what ends the callers' loops.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// "/...", the quotes' backslash escapes undone; the last such line counts, as the shell would
// take it.
std::optional<std::string> UserDirsDocuments(std::string_view text,
                                             const std::filesystem::path& home) {
    std::optional<std::string> found;
    while (!text.empty()) {
        std::string_view line = TakeLine(text);
        // The key must be followed at once by =" so a comment line, a longer key or an unquoted
        // value is passed over.
        if (!line.starts_with(kDocumentsKey) || line.substr(kDocumentsKey.size(), 2) != "=\"")
            continue;
        line.remove_prefix(kDocumentsKey.size() + 2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // A value whose quote never closes is dropped, and an earlier good line still counts.
        if (!closed) continue;
        // Only a whole $HOME is replaced: with home /home/ala, "$HOME/Docs" gives /home/ala/Docs,
        // while "$HOMEX/Docs" stays as it is and is later refused as a relative path.
        if (value.starts_with(kHomeVariable) &&
            (value.size() == kHomeVariable.size() || value[kHomeVariable.size()] == '/')) {
            if (home.empty()) continue;
            value = PathText(home) + value.substr(kHomeVariable.size());
        }
        found = value;
    }
    return found;
}

}  // namespace

// The result is empty when no source gives a folder, so a caller must expect that. A value found
// in userDirs, even an empty one, hides xdgDocumentsDir.
std::filesystem::path DataFolderFrom(const DataFolderSources& sources) {
    if (!sources.knownDocuments.empty()) return sources.knownDocuments / kDataFolderName;
    const std::optional<std::string> fromFile = UserDirsDocuments(sources.userDirs, sources.home);
    const std::filesystem::path documents =
        PathFromUtf8(fromFile ? *fromFile : sources.xdgDocumentsDir).lexically_normal();
    const std::filesystem::path home = sources.home.lexically_normal();
    // Normalizing keeps a trailing slash, and "/home/ala/Docs/.." even gains one as "/home/ala/",
    // so a plain comparison would tell equal folders apart.
    const auto same = [](std::filesystem::path a, std::filesystem::path b) {
        // "/home/ala/" and "/home/ala" are one folder.
        if (!a.has_filename()) a = a.parent_path();
        if (!b.has_filename()) b = b.parent_path();
        return a == b;
    };
    if (documents.is_absolute() && !same(documents, home)) return documents / kDataFolderName;
    if (home.empty()) return {};
    return home / kDataFolderName;
}

std::filesystem::path DefaultDataFolder() { return DataFolderFrom(SystemDataFolderSources()); }

std::filesystem::path DataFolderInUse(const DataFolderSources& sources) {
    std::error_code ec;
    // The remembered folder is returned as it stands, without kDataFolderName added. With ec
    // given, a failed query does not throw but counts as no directory.
    if (!sources.remembered.empty() && std::filesystem::is_directory(sources.remembered, ec))
        return sources.remembered;
    return DataFolderFrom(sources);
}

std::filesystem::path DataFolderInUse() { return DataFolderInUse(SystemDataFolderSources()); }

namespace {

// Packs six bits into each byte after the first: 0x142 gives 0xC0 | 5 and 0x80 | 2, the bytes C5
// 82.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The -1 for any other character is what ends the run of digits after "\x".
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value as the toolkit writes a text: blanks around it do not count, a part in quotes keeps
// them (and the , ; = that would make it a list or end it), "\\", "\"", "\n" and the like
// and "\xHHHH" (a character by its code) stand for themselves, other bytes are UTF-8 already.
std::string UnescapedValue(std::string_view value) {
    // Trimmed while the quotes are still there, so blanks inside them survive.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') continue;
        // A backslash that ends the value has nothing to escape and is kept.
        if (c != '\\' || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 'a': text += '\a'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'v': text += '\v'; break;
            case '0': text += '\0'; break;
            case 'x': {
                char32_t code = 0;
                int digits = 0;
                // Looks one byte ahead, so i rests on the last digit and the outer loop goes on
                // right after it. Eight digits at most keep code within its 32 bits.
                while (i + 1 < value.size() && digits < 8 && HexDigit(value[i + 1]) >= 0) {
                    code = code * 16 + static_cast<char32_t>(HexDigit(value[++i]));
                    ++digits;
                }
                AppendUtf8(text, code);
                break;
            }
            // Covers the escaped backslash and quote, which stand for themselves.
            default: text += next;
        }
    }
    // A text that begins with "@" is written with a second one before it.
    if (text.starts_with("@@")) text.erase(0, 1);
    return text;
}

}  // namespace

// The key splits at its last slash: "a/b/size" is the line size= under [a/b], and a plain "size"
// is looked for under [General]. A missing key and an empty value both give an empty text.
std::string SettingsFileValue(std::string_view text, std::string_view key) {
    const std::size_t slash = key.rfind('/');
    const std::string_view group =
        slash == std::string_view::npos ? "General" : key.substr(0, slash);
    const std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
    bool inGroup = false;
    std::string found;
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // A header without its "]" closes the current group, so the lines below it are not
            // credited to the group above.
            inGroup = close != std::string_view::npos && line.substr(1, close - 1) == group;
            continue;
        }
        if (!inGroup || !line.starts_with(name)) continue;
        std::string_view rest = line.substr(name.size());
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        // The name matched only as a prefix so far; asking for "=" after it keeps "size2=5" from
        // answering for "size".
        if (!rest.starts_with('=')) continue;
        found = UnescapedValue(rest.substr(1));
    }
    return found;
}

}  // namespace rach
