#include "import/listing_lines.h"

#include <algorithm>

#include "base/text.h"
#include "import/token_scanner.h"

namespace rach::import {

namespace {

// Dash-line sections shorter than this end; column-rule sections end below the other length.
constexpr std::size_t kDashLineShortest = 15;
constexpr std::size_t kColumnRuleShortest = 30;

constexpr std::string_view kBye = "PAUZA";

// One person in the dash-line layout writes the name in three words; the first of them opens it.
constexpr std::string_view kThreeWordFirst = "Gruszlak";
constexpr std::string_view kThreeWordName = "Kobik Gruszlak";

// A name as a line gives it: two words joined by a space, or the three-word name.
struct NameWords {
    std::string_view first, second;
    bool threeWordName = false;

    std::string Joined() const {
        if (threeWordName) return std::string(kThreeWordName);
        std::string name;
        name.reserve(first.size() + 1 + second.size());
        name.append(first).append(" ").append(second);
        return name;
    }
    bool Is(std::string_view name) const {
        if (threeWordName) return name == kThreeWordName;
        return name.size() == first.size() + 1 + second.size() && name.starts_with(first) &&
               name[first.size()] == ' ' && name.ends_with(second);
    }
};

std::optional<NameWords> ReadTwoWordName(TokenScanner& scanner) {
    const auto first = scanner.ReadWord();
    const auto second = scanner.ReadWord();
    if (!first || !second) return std::nullopt;
    return NameWords{*first, *second};
}

// The name words of a dash-line line, the three-word name included.
std::optional<NameWords> ReadDashLineName(TokenScanner& scanner) {
    auto words = ReadTwoWordName(scanner);
    if (!words || words->first != kThreeWordFirst) return words;
    if (!scanner.ReadWord()) return std::nullopt;
    words->threeWordName = true;
    return words;
}

std::optional<std::int32_t> ReadRoundedNumber(TokenScanner& scanner) {
    const auto number = scanner.ReadNumber();
    if (!number) return std::nullopt;
    return RoundHalfUp(*number);
}

struct ScoreParts {
    std::int32_t score = 0;
    std::int32_t opponentScore = 0;
};

// "350:290": the player's score before the first colon, the opponent's after it; without a
// colon the whole token is the score and the opponent's is 0.
std::optional<ScoreParts> SplitScore(std::string_view token) {
    const std::size_t colon = token.find(':');
    const auto score = LeadingInt(token.substr(0, colon));
    if (!score) return std::nullopt;
    if (colon == std::string_view::npos) return ScoreParts{*score, 0};
    const auto opponentScore = LeadingInt(token.substr(colon + 1));
    if (!opponentScore) return std::nullopt;
    return ScoreParts{*score, *opponentScore};
}

std::optional<Game_> ReadDashLineGame(std::string_view line) {
    // round, two numbers not used, the opponent, the opponent's rating, a word not used, score
    TokenScanner scanner(line);
    const auto round = scanner.ReadInt();
    if (!round || !scanner.ReadInt() || !scanner.ReadInt()) return std::nullopt;
    const auto opponent = ReadDashLineName(scanner);
    if (!opponent) return std::nullopt;
    const auto opponentRank = scanner.ReadInt();
    if (!opponentRank || !scanner.ReadWord()) return std::nullopt;
    const auto scoreToken = scanner.ReadWord();
    if (!scoreToken) return std::nullopt;
    const auto score = SplitScore(*scoreToken);
    if (!score) return std::nullopt;
    return Game_{.opponent = opponent->Joined(),
                 .round = *round,
                 .opponentRank = *opponentRank,
                 .score = score->score,
                 .opponentScore = score->opponentScore};
}

std::optional<Game_> ReadColumnRuleGame(std::string_view line) {
    // round, a number not used, the opponent, the opponent's rating, a word not used, the score
    // token, the opponent's score
    TokenScanner scanner(line);
    const auto round = scanner.ReadInt();
    if (!round || !scanner.ReadInt()) return std::nullopt;
    const auto opponent = ReadTwoWordName(scanner);
    if (!opponent) return std::nullopt;
    const auto opponentRank = ReadRoundedNumber(scanner);
    if (!opponentRank || !scanner.ReadWord()) return std::nullopt;
    const auto scoreToken = scanner.ReadWord();
    if (!scoreToken) return std::nullopt;
    const auto opponentScore = scanner.ReadInt();
    if (!opponentScore) return std::nullopt;
    // Only the part before the colon counts here, but it must be a usable number.
    const auto score = LeadingInt(scoreToken->substr(0, scoreToken->find(':')));
    if (!score) return std::nullopt;
    return Game_{.opponent = opponent->Joined(),
                 .round = *round,
                 .opponentRank = *opponentRank,
                 .score = *score,
                 .opponentScore = *opponentScore};
}

// The name words of a header line; the scanner is left before its rating.
std::optional<NameWords> ReadHeaderName(Layout layout, TokenScanner& scanner) {
    if (layout == Layout::columnRule) return ReadTwoWordName(scanner);
    // a number not used, the name
    if (!scanner.ReadInt()) return std::nullopt;
    return ReadDashLineName(scanner);
}

}  // namespace

std::optional<Header> ReadHeader(Layout layout, std::string_view line) {
    TokenScanner scanner(line);
    const auto name = ReadHeaderName(layout, scanner);
    if (!name) return std::nullopt;
    const auto rank = layout == Layout::dashLine ? scanner.ReadInt() : ReadRoundedNumber(scanner);
    if (!rank) return std::nullopt;
    return Header{name->Joined(), *rank};
}

bool HeaderNameIs(Layout layout, std::string_view line, std::string_view name) {
    // Nearly every header names another player, and its first word tells.
    TokenScanner firstWord(line);
    if (layout == Layout::dashLine && !firstWord.ReadInt()) return false;
    const auto first = firstWord.ReadWord();
    if (!first) return false;
    const bool mayBeThreeWordName = layout == Layout::dashLine && *first == kThreeWordFirst;
    if (!mayBeThreeWordName &&
        !(name.size() > first->size() && name.starts_with(*first) && name[first->size()] == ' '))
        return false;
    TokenScanner scanner(line);
    const auto words = ReadHeaderName(layout, scanner);
    return words && words->Is(name);
}

std::optional<std::int32_t> HeaderRankOf(Layout layout, std::string_view line,
                                         std::string_view name) {
    if (!HeaderNameIs(layout, line, name)) return std::nullopt;
    const std::optional<Header> header = ReadHeader(layout, line);
    if (!header) return std::nullopt;
    return header->rank;
}

bool HeaderMayName(Layout layout, std::string_view line, std::string_view name) {
    std::size_t at = 0;
    while (at < line.size() && IsSpaceOrControl(line[at])) ++at;  // as TrimView
    const auto skipBlanks = [&] {
        while (at < line.size() && IsBlank(line[at])) ++at;
    };
    if (layout == Layout::dashLine) {  // "%d" first
        if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
        const std::size_t digits = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
        if (at == digits) return false;
        if (at - digits > 9) return true;  // may be out of range: the scanner decides
        skipBlanks();
    }
    const std::size_t word = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    const std::string_view first = line.substr(word, at - word);
    if (layout == Layout::dashLine && first == kThreeWordFirst) return true;
    return name.size() > first.size() && name.starts_with(first) && name[first.size()] == ' ';
}

std::string_view TextBeforeNul(std::string_view line) {
    return TrimView(line.substr(0, line.find('\0')));
}

bool EndsSectionBeforeBye(Layout layout, std::string_view line) {
    return layout == Layout::dashLine && line.size() < kDashLineShortest;
}

bool EndsSectionAfterBye(Layout layout, std::string_view line) {
    return layout == Layout::columnRule && line.size() < kColumnRuleShortest;
}

bool IsBye(Layout layout, std::string_view line) {
    // dash line: "round PAUZA"; column rule: "round number PAUZA"
    TokenScanner scanner(line);
    if (!scanner.ReadInt()) return false;
    if (layout == Layout::columnRule && !scanner.ReadInt()) return false;
    const auto word = scanner.ReadWord();
    return word && *word == kBye;
}

std::optional<Game_> ReadGame(Layout layout, std::string_view line) {
    return layout == Layout::dashLine ? ReadDashLineGame(line) : ReadColumnRuleGame(line);
}

}  // namespace rach::import
