/*
 * Takes a date pattern apart and writes numeric dates from what it finds. ScanDatePattern is the
 * only reader of the pattern syntax; ShortDateShapeOf reduces its tokens to a DateShape, and
 * ShapedDate and ShapeName work from that shape alone, without the pattern.
 */
#include "base/date_pattern.h"

#include <algorithm>

#include "base/number_text.h"

namespace rach {

// Plain ranges keep the answer free of the locale, and bytes above ASCII count as literal text.
bool IsDatePatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "d 'de' MMMM" gives d once, a blank, the quoted "de", a blank and M four times. Each pass moves
// i on by at least one byte, so the scan ends on any input.
std::vector<DatePatternToken> ScanDatePattern(std::string_view p) {
    std::vector<DatePatternToken> tokens;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\'') {
            DatePatternToken token;
            token.quoted = true;
            ++i;
            // A quote that is never closed takes the rest of the pattern as its text.
            while (i < p.size()) {
                if (p[i] == '\'') {
                    if (i + 1 < p.size() && p[i + 1] == '\'') {
                        token.literal += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.literal += p[i++];
            }
            // "''" on its own is one quote.
            if (token.literal.empty()) token.literal.push_back('\'');
            tokens.push_back(std::move(token));
            continue;
        }
        if (IsDatePatternLetter(c)) {
            std::size_t run = 1;
            while (i + run < p.size() && p[i + run] == c) ++run;
            tokens.push_back({c, static_cast<int>(run), {}, false});
            i += run;
            continue;
        }
        // One literal runs up to the next letter or quote, so the bytes of a UTF-8 character stay
        // together.
        std::size_t end = i + 1;
        while (end < p.size() && p[end] != '\'' && !IsDatePatternLetter(p[end])) ++end;
        tokens.push_back({'\0', 0, std::string(p.substr(i, end - i)), false});
        i = end;
    }
    return tokens;
}

namespace {

// The field a letter stands for: 0 day, 1 month, 2 year, -1 none of them.
int FieldOf(char letter) {
    switch (letter) {
        case 'd': return 0;
        case 'M':
        case 'L': return 1;
        case 'y':
        case 'Y':
        case 'u': return 2;
        default: return -1;
    }
}

}  // namespace

// "y. MM. dd." gives the order 2, 1, 0 with at least 1, 2 and 2 digits; the texts after the fields
// are ". ", ". " and ".", hence the separator '.', a blank after it and the separator at the end.
DateShape ShortDateShapeOf(std::string_view pattern) {
    DateShape shape;
    // The literal text after each of the fields found, quoted or not: it is written alike.
    std::array<std::string, 3> after;
    int fields = 0;
    bool seen[3] = {false, false, false};
    for (const DatePatternToken& token : ScanDatePattern(pattern)) {
        if (token.letter == '\0') {
            // Text before the first field is dropped, as the ", " in "EEE, d.MM.y"; text after a
            // field left out joins that of the last field kept.
            if (fields > 0) after[static_cast<std::size_t>(fields - 1)] += token.literal;
            continue;
        }
        const int field = FieldOf(token.letter);
        // Only the first field of a kind has a place; a week day or an era is left out.
        if (field < 0 || seen[field] || fields == 3) continue;
        seen[field] = true;
        shape.order[static_cast<std::size_t>(fields++)] = field;
        // A month name (MMM or MMMM) becomes a month of two digits, since the shape knows numbers
        // only.
        const int digits = std::min(token.count, field == 2 ? 4 : 2);
        (field == 0 ? shape.dayDigits : field == 1 ? shape.monthDigits : shape.yearDigits) = digits;
    }
    if (fields != 3) return DateShape{};

    // Only this first gap decides the separator; the one between the second and third field is not
    // looked at, so "d.M/y" is written with '.' twice.
    const std::string& between = after[0];
    const std::size_t mark = between.find_first_not_of(' ');
    if (mark != std::string::npos) {
        shape.separator = between[mark];
        shape.blankAfterSeparator = between.find(' ', mark) != std::string::npos;
    } else if (!between.empty()) {
        shape.separator = ' ';
    }
    const std::string& last = after[2];
    // The closing text must be the separator and nothing more: a blank or a word beside it leaves
    // the end bare.
    shape.separatorAtEnd = shape.separator != ' ' && last.size() == 1 && last[0] == shape.separator;
    return shape;
}

std::string ShapedDate(const CivilDate& date, const DateShape& shape) {
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            out += shape.separator;
            if (shape.blankAfterSeparator) out += ' ';
        }
        switch (shape.order[i]) {
            case 0: AppendZeroPadded(out, date.day, shape.dayDigits); break;
            case 1: AppendZeroPadded(out, date.month, shape.monthDigits); break;
            default:
                // For two digits 2007 leaves 7, which the padding makes "07"; otherwise the year
                // is written whole, as the width is only a minimum.
                AppendZeroPadded(out, shape.yearDigits == 2 ? date.year % 100 : date.year,
                                 shape.yearDigits);
        }
    }
    if (shape.separatorAtEnd) out += shape.separator;
    return out;
}

// Each field is one letter whatever its digits, so shapes that differ only in digit counts share a
// name.
std::string ShapeName(const DateShape& shape) {
    std::string name;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            name += shape.separator;
            if (shape.blankAfterSeparator) name += ' ';
        }
        name += shape.order[i] == 0 ? 'd' : shape.order[i] == 1 ? 'M' : 'y';
    }
    if (shape.separatorAtEnd) name += shape.separator;
    return name;
}

}  // namespace rach
