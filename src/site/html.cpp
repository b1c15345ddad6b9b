#include "site/html.h"

#include <optional>
#include <stdexcept>

#include "base/text.h"

namespace rach::site {

std::string ToIso88592(std::string_view cp1250) {
    std::string out(cp1250);
    for (char& c : out) {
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

std::string Cp1250Text(std::string_view utf8) {
    std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    if (!cp1250) throw std::logic_error("program text without a Windows-1250 form");
    return std::move(*cp1250);
}

std::string PageText(std::string_view utf8) { return ToIso88592(Cp1250Text(utf8)); }

const char* const kUntitledHead =
    "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
    "charset=iso-8859-2\">\n</head>\n";

std::string TitledHead(std::string_view playerName) {
    return "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-2\">\n"
           "<title>Rachowniki - " +
           HtmlText(playerName) + "</title>\n</head>\n";
}

std::string MenuPage(std::string_view playerName, std::string_view links) {
    std::string page = "<html>\n" + TitledHead(playerName);
    page +=
        "<body bgcolor=\"#D0E090\" text=\"#000000\" link=\"#004400\" alink=\"#00DD00\" "
        "vlink=\"#008800\">\n<center>\n";
    page += links;
    page += "<br><a href=\"../frames/leftindex.html\">" + PageText("Powrót") + "</a><br>\n";
    page += "</center>\n</body>\n</html>\n";
    return page;
}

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

}  // namespace rach::site
