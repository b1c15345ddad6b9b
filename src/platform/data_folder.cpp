/*
 * Chooses the default data folder from sources gathered elsewhere, so the choice itself asks the
 * system nothing. A known Documents folder wins at once; otherwise the text of user-dirs.dirs is
 * parsed, and the environment value serves only when no usable line was found. The result must be
 * absolute and differ from the home folder, or the folder goes under home.
 */
#include "platform/data_folder.h"

#include <optional>
#include <string_view>

#include "platform/path_text.h"

namespace rach {

namespace {

constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR";
constexpr std::string_view kHomeVariable = "$HOME";

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// "/...", the quotes' backslash escapes undone; the last such line counts, as the shell would
// take it.
std::optional<std::string> UserDirsDocuments(std::string_view text,
                                             const std::filesystem::path& home) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The rest is cut off before the line is examined, so each continue below still moves on;
        // a last line without a line feed leaves the text empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // A commented-out line fails here, and so does one with spaces around the equals sign.
        if (!line.starts_with(kDocumentsKey) || line.substr(kDocumentsKey.size(), 2) != "=\"")
            continue;
        line.remove_prefix(kDocumentsKey.size() + 2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash passes the next byte through as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        // With home /home/ala, $HOME/Dokumenty becomes /home/ala/Dokumenty; $HOMER/x is another
        // variable and stays as written.
        if (value.starts_with(kHomeVariable) &&
            (value.size() == kHomeVariable.size() || value[kHomeVariable.size()] == '/')) {
            // Without a home the line cannot be resolved, so a value found earlier stands.
            if (home.empty()) continue;
            value = PathText(home) + value.substr(kHomeVariable.size());
        }
        found = value;
    }
    return found;
}

}  // namespace

std::filesystem::path DataFolderFrom(const DataFolderSources& sources) {
    if (!sources.knownDocuments.empty()) return sources.knownDocuments / kDataFolderName;
    const std::optional<std::string> fromFile = UserDirsDocuments(sources.userDirs, sources.home);
    const std::filesystem::path documents =
        PathFromUtf8(fromFile ? *fromFile : sources.xdgDocumentsDir).lexically_normal();
    const std::filesystem::path home = sources.home.lexically_normal();
    const auto same = [](std::filesystem::path a, std::filesystem::path b) {
        // "/home/ala/" and "/home/ala" are one folder.
        if (!a.has_filename()) a = a.parent_path();
        if (!b.has_filename()) b = b.parent_path();
        return a == b;
    };
    // A relative or empty value from the file lands under home too, without a second look at the
    // environment.
    if (documents.is_absolute() && !same(documents, home)) return documents / kDataFolderName;
    if (home.empty()) return {};
    return home / kDataFolderName;
}

std::filesystem::path DefaultDataFolder() { return DataFolderFrom(SystemDataFolderSources()); }

}  // namespace rach
