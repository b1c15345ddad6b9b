#include "base/date_pattern.h"

namespace rach {

bool IsDatePatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<DatePatternToken> ScanDatePattern(std::string_view p) {
    std::vector<DatePatternToken> tokens;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\'') {
            DatePatternToken token;
            token.quoted = true;
            ++i;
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
        std::size_t end = i + 1;
        while (end < p.size() && p[end] != '\'' && !IsDatePatternLetter(p[end])) ++end;
        tokens.push_back({'\0', 0, std::string(p.substr(i, end - i)), false});
        i = end;
    }
    return tokens;
}

}  // namespace rach
