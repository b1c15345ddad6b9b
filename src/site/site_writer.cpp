#include "site/site_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::site {

namespace {

[[noreturn]] void RefuseDirectory(const std::string& directory, const std::string& reason) {
    throw FileError("Katalog na wyniki „" + ShortForMessage(Cp1250ToUtf8(directory)) +
                    "” nie może być użyty, bo strony trafiłyby poza katalog startowy: " + reason);
}

}  // namespace

SiteWriter::SiteWriter(const std::string& startDirectory, const std::string& directory)
    : root_(PathFromUtf8(startDirectory + "/" + DirectoryTextAsPath(directory))),
      rootText_(PathText(root_)) {
    if (const std::string problem = DirectoryTextProblem(directory); !problem.empty())
        RefuseDirectory(directory, problem);
    // An existing part of the way that is a link could lead anywhere.
    std::string walked = startDirectory;
    const std::string relative = DirectoryTextAsPath(directory);
    for (std::size_t begin = 0; begin < relative.size();) {
        std::size_t end = relative.find('/', begin);
        if (end == std::string::npos) end = relative.size();
        walked += "/" + relative.substr(begin, end - begin);
        if (IsLink(PathFromUtf8(walked)))
            RefuseDirectory(directory,
                            PathText(PathFromUtf8(walked)) + " jest dowiązaniem symbolicznym");
        begin = end + 1;
    }
}

std::filesystem::path SiteWriter::Resolve(std::string_view suffix) const {
    if (suffix.empty()) return root_;
    std::string text = rootText_;
    text += '/';
    text += suffix;
    return PathFromUtf8(text);
}

void SiteWriter::CreateDirectory(std::string_view suffix) const {
    const std::filesystem::path path = Resolve(suffix);
    if (IsLink(path))
        throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " + kSymbolicLink);
    std::error_code ec;
    std::filesystem::create_directory(path, ec);  // one level: the parent must exist
    if (ec)
        throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " + ErrorCodeText(ec));
    if (!std::filesystem::is_directory(path, ec))
        throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " +
                        ErrnoText(ENOTDIR));
}

void SiteWriter::WritePage(std::string_view suffix, std::string_view text) const {
    WriteCrLfPage(suffix, CrLfText(text));
}

void SiteWriter::WriteCrLfPage(std::string_view suffix, std::string_view bytes) const {
    WriteWholeFile(Resolve(suffix), bytes);
}

std::string CrLfText(std::string_view text) {
    // One pass into a buffer of the final size: each line is copied whole, then its CR LF.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string bytes(text.size() + lines, '\0');
    if (text.empty()) return bytes;
    char* out = bytes.data();
    const char* line = text.data();
    const char* const end = line + text.size();
    while (const auto* feed = static_cast<const char*>(
               std::memchr(line, '\n', static_cast<std::size_t>(end - line)))) {
        out = std::copy(line, feed, out);
        *out++ = '\r';
        *out++ = '\n';
        line = feed + 1;
    }
    std::copy(line, end, out);
    return bytes;
}

}  // namespace rach::site
