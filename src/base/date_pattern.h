#pragma once
// The date patterns of the regional settings ("d.MM.y", "d MMMM y", "y-MM-dd") taken apart into
// fields and literal text. ASCII letters are fields, a run of one letter one field; text in
// single quotes is literal ("''" stands for one quote); every other byte is literal.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"

namespace rach {

struct DatePatternToken {
    char letter = '\0';   // the field's letter; '\0' for literal text
    int count = 0;        // how many times the letter stands in a row
    std::string literal;  // the literal text, quotes removed
    bool quoted = false;  // the literal stood in quotes
};

std::vector<DatePatternToken> ScanDatePattern(std::string_view pattern);

bool IsDatePatternLetter(char c);

// The positions of day (0), month (1) and year (2) in a numeric date, first field first.
using FieldOrder = std::array<int, 3>;

// A date written in digits: the order of its fields, the mark between them and the digits each
// field takes at least. Also the layout of a stat.dat's dates, whose years are written in full.
struct DateShape {
    FieldOrder order = {0, 1, 2};
    char separator = '.';
    int dayDigits = 1;
    int monthDigits = 2;
    int yearDigits = 4;                // 2: the last two digits; 1: as many as the year has
    bool blankAfterSeparator = false;  // "y. MM. dd."
    bool separatorAtEnd = false;       // "yy. M. d."
    friend bool operator==(const DateShape&, const DateShape&) = default;
};

// The shape of a short date pattern: its day, month and year fields in their order, the first
// mark between the first two fields (a blank when only blanks stand there), whether blanks
// follow it and whether it ends the pattern too. A pattern without all three fields takes
// day.month.year.
DateShape ShortDateShapeOf(std::string_view pattern);

// The day in the shape: "5.03.2024", "2026. 05. 18.".
std::string ShapedDate(const CivilDate& date, const DateShape& shape);

// "d.M.y", "y. M. d.": the shape's order and marks, for messages.
std::string ShapeName(const DateShape& shape);

}  // namespace rach
