#pragma once
// What the pages of "Wykresy i bilanse" and the club page share: UTF-8 HTML5 (unlike the
// classic pages), the skeleton with the menu, the stylesheet, the script (sorting, the tap
// readout of the charts, the rivals' filter) and the text forms.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/records.h"
#include "model/walkover.h"
#include "platform/regional_dates.h"

namespace rach::site {

struct ExtrasPageName {
    std::string_view file;   // in extras/
    std::string_view title;  // UTF-8
};
// The section's pages in the order of its menu.
extern const std::array<ExtrasPageName, 6> kExtrasPages;

// A text of the program (UTF-8) with & < > " ' escaped.
std::string EscapeUtf8(std::string_view utf8);
// A text of the data (Windows-1250) for a page: to UTF-8, then escaped.
std::string DataText(std::string_view cp1250);
// A date as the classic pages write it (the short regional format), for a page.
std::string DateText(const RegionalDates& dates, DateTime date);

// A page of the section: head, the section's menu (current marks the page's own file), the
// body, the script.
std::string ExtrasPage(const Player_& player, std::string_view current, std::string_view title,
                       std::string_view body);
// A page outside a player's site (the club page): the same head, stylesheet and scripts, no
// menu.
std::string StandalonePage(std::string_view title, std::string_view body);
// style.css and skrypt.js of the section and of the club page.
std::string ExtrasStyleSheet();
std::string ExtrasScript();

// A long table keeps its first kRowsInPage rows in its page and the rest in a script beside it
// (RestRowsScript), so that a phone shows the page quickly; the page's script loads them when
// they are first wanted and adds them kRowsAddedAtOnce at a time.
inline constexpr std::size_t kRowsInPage = 500;
inline constexpr std::size_t kRowsAddedAtOnce = 250;
// The script of the rows of the table (its id) from first on; rows as Table takes them.
std::string RestRowsScript(std::string_view table, const std::vector<std::string>& rows,
                           std::size_t first);
// The note under such a table (script: the file of RestRowsScript) that says how many rows it
// shows, "... 500 pierwszych z 3000 <what>", and when the rest come; the script hides it once
// it added them.
std::string RestRowsNote(std::string_view table, std::string_view script, std::size_t shown,
                         std::size_t all, std::string_view what);

// The filter over a table whose first column holds names and whose second the games: by a part
// of the name (without case and Polish diacritics) and by the fewest games. Hidden until the
// script shows it. The inputs' ids start with the table's.
std::string NameFilter(std::string_view table, std::string_view label);

// Points (2 a win, 1 a draw) of games, in per cent with two decimals; empty without games.
std::string PerCentText(std::int64_t wins, std::int64_t draws, std::int64_t games);
// sum / count with two decimals; empty when count is 0.
std::string AverageText(std::int64_t sum, std::int64_t count);
// A change with its sign: "+5", "-3", "0". Every number of the section writes its minus as the
// ASCII hyphen-minus, as the classic pages of the same site do (they stay byte for byte), so that
// one sign reads throughout and a copied number stays a number.
std::string SignedText(std::int64_t change);

// A cell of a sortable table: its text and, when the text does not sort by itself, the key
// the script sorts by (a number).
std::string Cell(std::string_view html);
std::string Cell(std::string_view html, std::string_view sortKey);
std::string NumCell(std::int64_t value);
std::string TextCell(std::string_view html);  // left-aligned
// The key of an empty cell: below every value.
inline constexpr std::string_view kNoValueKey = "-1e300";
// A column's heading; a text column's heading is left-aligned, as its cells (TextCell) are.
struct Heading {
    Heading(const char* label) : label(label) {}  // a number column's
    Heading(std::string_view label, bool text) : label(label), text(text) {}
    std::string_view label;
    bool text = false;
};
inline Heading TextHeading(std::string_view label) { return {label, true}; }
// A header row; the script makes each heading of a sortable table a button that sorts it.
std::string HeaderRow(const std::vector<Heading>& headings);
// A table in its own horizontal scroller, its first column kept in view. The scroller is in the
// tab order under the table's name, so that a keyboard can scroll a table wider than the screen.
struct TableParts {
    std::string_view id = {};
    std::string_view name = {};  // UTF-8, escaped already
    bool sortable = true;
    // On a narrow screen only the first columns show until "wszystkie kolumny" is ticked
    // (which ones: the stylesheet, by the table's id).
    bool folded = false;
    std::string_view head = {};  // HeaderRow
    std::string_view rows = {};  // none: `empty` stands instead of the table
    std::string_view foot = {};
    std::string_view empty = "Brak partii.";
};
std::string Table(const TableParts& parts);

// The result letters of the pages, with the word for those who cannot see the colour.
std::string_view OutcomeLetter(Outcome outcome);  // "W", "R", "P"
std::string_view OutcomeWord(Outcome outcome);    // "wygrana", "remis", "przegrana"

}  // namespace rach::site
