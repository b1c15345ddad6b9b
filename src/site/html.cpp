/*
 * Turns texts into ISO 8859-2 page bytes and wraps them in the shared page skeletons. Texts from
 * the data arrive in Windows-1250 and go through HtmlText or AppendHtmlText, which also escape
 * them. Texts written in the sources are UTF-8 and go through PageText, which converts without
 * escaping, so they may hold markup. The skeletons escape only the player's name; links and bodies
 * are inserted as they are and must be finished page bytes already.
 */
#include "site/html.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/text.h"

namespace rach::site {

namespace {

// Windows-1250 to ISO 8859-2, byte for byte: only the six letters the two code pages place
// differently move.
struct Iso88592Table {
    char to[256];
    constexpr Iso88592Table() : to() {
        // Every byte first maps to itself, then the six exceptions overwrite their entries, so the
        // loop has to come first. A letter such as ó, 0xF3 in both code pages, passes through
        // unchanged.
        for (int b = 0; b < 256; ++b) to[b] = static_cast<char>(b);
        to[0xA5] = static_cast<char>(0xA1);  // Ą
        to[0x8C] = static_cast<char>(0xA6);  // Ś
        to[0x8F] = static_cast<char>(0xAC);  // Ź
        to[0xB9] = static_cast<char>(0xB1);  // ą
        to[0x9C] = static_cast<char>(0xB6);  // ś
        to[0x9F] = static_cast<char>(0xBC);  // ź
    }
};
constexpr Iso88592Table kIso88592;

// Where char is signed, ą (0xB9) would be -71 and index before the table; the cast makes it 185.
char ToIso88592(char c) { return kIso88592.to[static_cast<unsigned char>(c)]; }

}  // namespace

std::string ToIso88592(std::string_view cp1250) {
    std::string out(cp1250.size(), '\0');
    std::transform(cp1250.begin(), cp1250.end(), out.begin(), [](char c) { return ToIso88592(c); });
    return out;
}

std::string HtmlText(std::string_view cp1250) {
    std::string out;
    AppendHtmlText(out, cp1250);
    return out;
}

// The text must not be a view into out, since growing out can move its buffer.
void AppendHtmlText(std::string& out, std::string_view cp1250) {
    // One pass: most texts have nothing to escape and are only converted.
    out.reserve(out.size() + cp1250.size());
    for (const char c : cp1250) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(ToIso88592(c));
        }
    }
}

std::string Cp1250Text(std::string_view utf8) {
    // An empty result means some character has no Windows-1250 form.
    std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    if (!cp1250) throw std::logic_error("program text without a Windows-1250 form");
    return std::move(*cp1250);
}

// Goes by way of Windows-1250, so one table serves both kinds of text: ą is C4 85 in UTF-8, then
// B9, then B1.
std::string PageText(std::string_view utf8) { return ToIso88592(Cp1250Text(utf8)); }

// The extern declaration in html.h gives this constant external linkage; a const pointer would
// otherwise be visible only here.
const char* const kUntitledHead =
    "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
    "charset=iso-8859-2\">\n</head>\n";

std::string TitledHead(std::string_view playerName) {
    return "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-2\">\n"
           "<title>Rachowniki - " +
           HtmlText(playerName) + "</title>\n</head>\n";
}

// The closing link climbs one folder and enters frames/, so the page has to lie in a folder
// directly under the site root.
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

// Built from the same two halves that in-place pages use, so both ways give identical bytes around
// the body.
std::string ContentPage(std::string_view playerName, std::string_view body) {
    std::string page = ContentPageBegin(playerName);
    page += body;
    page += kContentPageEnd;
    return page;
}

}  // namespace rach::site
