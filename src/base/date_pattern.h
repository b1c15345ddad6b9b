#pragma once
// The date patterns of the regional settings ("d.MM.y", "d MMMM y", "y-MM-dd") taken apart into
// fields and literal text. ASCII letters are fields, a run of one letter one field; text in
// single quotes is literal ("''" stands for one quote); every other byte is literal.

#include <string>
#include <string_view>
#include <vector>

namespace rach {

struct DatePatternToken {
    char letter = '\0';   // the field's letter; '\0' for literal text
    int count = 0;        // how many times the letter stands in a row
    std::string literal;  // the literal text, quotes removed
    bool quoted = false;  // the literal stood in quotes
};

std::vector<DatePatternToken> ScanDatePattern(std::string_view pattern);

bool IsDatePatternLetter(char c);

}  // namespace rach
