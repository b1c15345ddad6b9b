#pragma once
// What the pages of "Wykresy i bilanse" share: UTF-8 HTML5 (unlike the classic pages), the
// skeleton with the section's menu, the stylesheet, the sorting script, text and number
// forms, and the scales of the charts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "model/records.h"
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
// body, the sorting script.
std::string ExtrasPage(const Player_& player, std::string_view current, std::string_view title,
                       std::string_view body);
// extras/style.css.
std::string ExtrasStyleSheet();

// Number forms: independent of the locale, two decimals with ".".
std::string Num(std::int64_t value);
std::string Fixed2(double value);
// Points (2 a win, 1 a draw) of games, in per cent with two decimals; empty without games.
std::string PerCentText(std::int64_t wins, std::int64_t draws, std::int64_t games);
// sum / count with two decimals; empty when count is 0.
std::string AverageText(std::int64_t sum, std::int64_t count);

// A cell of a sortable table: its text and, when the text does not sort by itself, the key
// the script sorts by (a number).
std::string Cell(std::string_view html);
std::string Cell(std::string_view html, std::string_view sortKey);
std::string NumCell(std::int64_t value);
// A header row of a sortable table; its cells sort the body when clicked.
std::string HeaderRow(const std::vector<std::string_view>& headings);

// A linear map of data values onto a span of the picture.
struct Scale {
    double from = 0;  // data
    double to = 1;
    double start = 0;  // picture
    double end = 1;
    double operator()(double value) const {
        return start + (value - from) * (end - start) / (to - from);
    }
};

// Round tick values covering [low, high]: a step of 1, 2 or 5 times a power of ten giving at
// most about `wanted` ticks, and no less than minStep; the first tick is at or below low, the
// last at or above high.
std::vector<double> NiceTicks(double low, double high, int wanted, double minStep = 0);

}  // namespace rach::site
