/*
 * Builds page texts in ISO 8859-2 bytes and writes them below one root directory. The player's
 * name passes through HtmlText on its way into a head, while link lines and bodies go in exactly
 * as given, so callers must have converted and escaped them already. SiteWriter fixes root_ when
 * it is constructed, without touching the disk, and Resolve turns every suffix into a path below
 * it. A directory has to be created before the pages inside it, parents first.
 */
#include "site/skeleton.h"

#include <algorithm>
#include <system_error>

#include "model/text.h"
#include "platform/file_io.h"

namespace rach::site {

namespace {

// u8string returns char8_t elements, so they are copied one by one to give the same UTF-8 bytes in
// a plain string for joining and for messages.
std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// One byte always becomes one byte, so the length stays the same and the work is done in place on
// the copy.
std::string ToIso88592(std::string_view cp1250) {
    std::string out(cp1250);
    for (char& c : out) {
        // Where char is signed, 0xA5 would be negative and match no case without this cast.
        switch (static_cast<unsigned char>(c)) {
            case 0xA5: c = static_cast<char>(0xA1); break;  // Ą
            case 0x8C: c = static_cast<char>(0xA6); break;  // Ś
            case 0x8F: c = static_cast<char>(0xAC); break;  // Ź
            case 0xB9: c = static_cast<char>(0xB1); break;  // ą
            case 0x9C: c = static_cast<char>(0xB6); break;  // ś
            case 0x9F: c = static_cast<char>(0xBC); break;  // ź
            default: break;
        }
    }
    return out;
}

// Conversion comes first and yields no markup characters, since its six results all lie above
// 0x7F. The single pass never sees its own output, so an ampersand it adds is not escaped again.
// Single quotes pass unchanged: inside an attribute the result needs double quotes around it.
std::string HtmlText(std::string_view cp1250) {
    const std::string iso = ToIso88592(cp1250);
    std::string out;
    out.reserve(iso.size());
    for (char c : iso) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

const char* const kUntitledHead =
    "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-2\">\n</head>\n";

std::string TitledHead(std::string_view playerName) {
    return "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-2\">\n"
           "<title>Rachowniki - " +
           HtmlText(playerName) + "</title>\n</head>\n";
}

std::string MenuPage(std::string_view playerName, std::string_view links) {
    std::string page = "<html>\n" + TitledHead(playerName);
    page += "<body bgcolor=\"#D0E090\" text=\"#000000\" link=\"#004400\" alink=\"#00DD00\" "
            "vlink=\"#008800\">\n<center>\n";
    page += links;
    // The hex escape ends at "t", which is no hex digit; a letter from a to f there would be read
    // as part of it. The link is relative, so the page has to lie in a directory beside frames.
    page += "<br><a href=\"../frames/leftindex.html\">Powr\xF3t</a><br>\n";  // page bytes: ó is 0xF3
    page += "</center>\n</body>\n</html>\n";
    return page;
}

// Leaves the html, body and center elements open; kContentPageEnd closes them in reverse order and
// must follow the body.
std::string ContentPageBegin(std::string_view playerName) {
    return "<html>\n" + TitledHead(playerName) +
           "<body bgcolor=\"#E2F292\" text=\"#000000\">\n<center>\n";
}

const char* const kContentPageEnd = "</center>\n</body>\n</html>\n";

std::string ContentPage(std::string_view playerName, std::string_view body) {
    std::string page = ContentPageBegin(playerName);
    page += body;
    page += kContentPageEnd;
    return page;
}

SiteWriter::SiteWriter(const std::string& startDirectory, const std::string& directory) {
#ifdef _WIN32
    const std::string relative = directory;  // the ANSI code page is Windows-1250 there
#else
    // File names are UTF-8 here; the directory text is Windows-1250.
    std::string relative = Cp1250ToUtf8(directory);
    // Only the typed directory is changed; startDirectory keeps its characters as they are.
    for (char& c : relative)
        if (c == '\\') c = '/';
#endif
    // Joined as text: a leading separator does not make the directory absolute.
    root_ = std::filesystem::path(startDirectory + "/" + relative);
}

std::filesystem::path SiteWriter::Resolve(std::string_view suffix) const {
    if (suffix.empty()) return root_;
    return std::filesystem::path(PathText(root_) + "/" + std::string(suffix));
}

void SiteWriter::CreateDirectory(std::string_view suffix) const {
    const std::filesystem::path path = Resolve(suffix);
    std::error_code ec;
    // An existing directory is no error here: the call returns false and leaves ec clear.
    std::filesystem::create_directory(path, ec);  // one level: the parent must exist
    if (ec) throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " + ec.message());
    // Catches a path that exists as something else. With ec given, a failed query also returns
    // false instead of throwing, and so ends in the same exception.
    if (!std::filesystem::is_directory(path, ec))
        throw FileError("Nie można utworzyć katalogu " + PathText(path) + ": " +
                        std::make_error_code(std::errc::not_a_directory).message());
}

void SiteWriter::WritePage(std::string_view suffix, std::string_view text) const {
    // Each line feed grows by one byte, so the reserved size is exact: "a\nb\n" has 4 bytes and 2
    // line feeds and becomes 6 bytes. The text must not hold CR LF already, or its lines would end
    // in CR CR LF.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string bytes;
    bytes.reserve(text.size() + lines);
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            // A last line without a line feed is written without one.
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
