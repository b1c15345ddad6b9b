#include "site/site_writer.h"

#include <algorithm>
#include <system_error>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::site {

SiteWriter::SiteWriter(const std::string& startDirectory, const std::string& directory)
    // Joined as text: a leading separator does not make the directory absolute.
    : root_(PathFromUtf8(startDirectory + "/" + DirectoryTextAsPath(directory))) {}

std::filesystem::path SiteWriter::Resolve(std::string_view suffix) const {
    if (suffix.empty()) return root_;
    return PathFromUtf8(PathText(root_) + "/" + std::string(suffix));
}

void SiteWriter::CreateDirectory(std::string_view suffix) const {
    const std::filesystem::path path = Resolve(suffix);
    std::error_code ec;
    std::filesystem::create_directory(path, ec);  // one level: the parent must exist
    if (ec) throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " + ec.message());
    if (!std::filesystem::is_directory(path, ec))
        throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " +
                        std::make_error_code(std::errc::not_a_directory).message());
}

void SiteWriter::WritePage(std::string_view suffix, std::string_view text) const {
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string bytes;
    bytes.reserve(text.size() + lines);
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            bytes.append(text.substr(begin));
            break;
        }
        bytes.append(text.substr(begin, end - begin));
        bytes += "\r\n";
        begin = end + 1;
    }
    WriteWholeFile(Resolve(suffix), bytes);
}

}  // namespace rach::site
