#pragma once
// The lines of a tournament listing in its two layouts: which line is a section's separator, and
// what a header line and a game line hold. Every function takes a trimmed line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"

namespace rach::import {

enum class Layout {
    dashLine,    // separator: a line of dashes
    columnRule,  // separator: the rule under the column headings
};

// The rule under the column headings of the column-rule layout, and a dash line as long: how
// each layout's separator begins.
inline constexpr std::string_view kColumnRule =
    "----- ----- ----------------------------------- -------";
inline constexpr std::string_view kDashLine =
    "-------------------------------------------------------";
static_assert(kDashLine.size() == kColumnRule.size() &&
              kDashLine.find_first_not_of('-') == std::string_view::npos);

// The layout whose separator the line is, dash line first. Inline: every line of a listing is
// asked, and nearly every answer is no.
inline std::optional<Layout> SeparatorLayout(std::string_view line) {
    if (line.size() < kColumnRule.size() || line[0] != '-') return std::nullopt;
    const std::string_view head = line.substr(0, kColumnRule.size());
    if (head == kDashLine) return Layout::dashLine;
    if (head == kColumnRule) return Layout::columnRule;
    return std::nullopt;
}

struct Header {
    std::string name;
    std::int32_t rank = 0;
};

// The player a header line names; nothing when it lacks a token of its format or its rating is
// out of range.
std::optional<Header> ReadHeader(Layout layout, std::string_view line);
// Whether the header line's name is name, its rating not read: a cheaper first test than
// ReadHeader, which gives that name or nothing.
bool HeaderNameIs(Layout layout, std::string_view line, std::string_view name);
// The rating of the header line when it names name and reads whole; nothing otherwise. The
// name is tested first: a header of another player's section is not read further.
std::optional<std::int32_t> HeaderRankOf(Layout layout, std::string_view line,
                                         std::string_view name);

// Whether a header line as read (untrimmed, not cut at a NUL) may name name: false only when
// HeaderRankOf(layout, TextBeforeNul(TrimView(line)), name) is nothing. Its first name word
// alone tells, found without the token scanner: a listing has a header for every section.
bool HeaderMayName(Layout layout, std::string_view line, std::string_view name);

// A NUL byte ends a line's text, as it ends a C string: what follows it is not read. The test
// for separators needs no cut, since a NUL among the first 55 bytes already makes no separator.
std::string_view TextBeforeNul(std::string_view line);

// Whether a game line ends its section before the bye test (dash line), and after it (column rule).
bool EndsSectionBeforeBye(Layout layout, std::string_view line);
bool EndsSectionAfterBye(Layout layout, std::string_view line);
bool IsBye(Layout layout, std::string_view line);

// The game of a game line; nothing when the line is malformed.
std::optional<Game_> ReadGame(Layout layout, std::string_view line);

}  // namespace rach::import
