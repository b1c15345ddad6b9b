#pragma once
// What every page of the classic site shares: its character set (ISO 8859-2), the program's
// own texts, the data's texts escaped, the heads and the two skeletons.

#include <string>
#include <string_view>

namespace rach::site {

// Windows-1250 to ISO 8859-2: only the six letters the two code pages place differently move.
std::string ToIso88592(std::string_view cp1250);
// A text of the data for a page: ToIso88592, then & < > " escaped.
std::string HtmlText(std::string_view cp1250);
// The same text appended to out, for a page built in place.
void AppendHtmlText(std::string& out, std::string_view cp1250);
// A text of the program itself, written in the sources as UTF-8, as page bytes (ISO 8859-2).
// Every Polish letter has that form; a text without it is a fault of the program and throws
// std::logic_error.
std::string PageText(std::string_view utf8);
// The same text in Windows-1250, as the program holds texts.
std::string Cp1250Text(std::string_view utf8);

extern const char* const kUntitledHead;
// The titled head with the player's name (converted and escaped).
std::string TitledHead(std::string_view playerName);

// The menu page skeleton around the page's own link lines (each ending in "<br>\n").
std::string MenuPage(std::string_view playerName, std::string_view links);
// The content page skeleton around the page's heading and table.
std::string ContentPage(std::string_view playerName, std::string_view body);
// The same skeleton in two halves, for a page built in place: what comes before the body and
// what comes after it.
std::string ContentPageBegin(std::string_view playerName);
extern const char* const kContentPageEnd;

}  // namespace rach::site
