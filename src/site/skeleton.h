#pragma once
// What every page of the site shares: the character conversion, the heads and skeletons, the
// game references of the generators, the walkover test and the writing of the site tree.

#include <filesystem>
#include <string>
#include <string_view>

#include "model/records.h"

namespace rach::site {

// Windows-1250 to ISO 8859-2: only the six letters the two code pages place differently move.
std::string ToIso88592(std::string_view cp1250);
// A text of the data for a page: ToIso88592, then & < > " escaped.
std::string HtmlText(std::string_view cp1250);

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

// One game together with the tournament that holds it; neither is owned.
struct GameRef {
    const Game_* game = nullptr;
    const Tour_* tour = nullptr;
};

// Exactly 400:1 or 1:400.
inline bool IsWalkover(const Game_& game) {
    return (game.score == 400 && game.opponentScore == 1) ||
           (game.score == 1 && game.opponentScore == 400);
}

// Writes the pages of one site root. Page texts use "\n"; the files get CR LF. Every failure
// throws FileError naming the path and the reason, so nothing is reported as written that was
// not.
class SiteWriter {
public:
    // The site root: startDirectory, a separator, then the directory text as typed (a
    // backslash in it separates directories too).
    SiteWriter(const std::string& startDirectory, const std::string& directory);

    const std::filesystem::path& root() const { return root_; }
    // suffix is relative to the root with "/" separators, "" for the root itself. An existing
    // directory is used as found.
    void CreateDirectory(std::string_view suffix) const;
    void WritePage(std::string_view suffix, std::string_view text) const;

private:
    std::filesystem::path Resolve(std::string_view suffix) const;
    std::filesystem::path root_;
};

}  // namespace rach::site
