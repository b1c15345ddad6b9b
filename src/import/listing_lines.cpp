#include "import/listing_lines.h"

#include <algorithm>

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

std::string JoinName(std::string_view first, std::string_view second) {
    std::string name;
    name.reserve(first.size() + 1 + second.size());
    name.append(first).append(" ").append(second);
    return name;
}

// The name words of a dash-line line, the three-word name included.
std::optional<std::string> ReadDashLineName(TokenScanner& scanner) {
    const auto first = scanner.ReadWord();
    const auto second = scanner.ReadWord();
    if (!first || !second) return std::nullopt;
    if (*first != kThreeWordFirst) return JoinName(*first, *second);
    if (!scanner.ReadWord()) return std::nullopt;
    return std::string(kThreeWordName);
}

std::optional<std::string> ReadTwoWordName(TokenScanner& scanner) {
    const auto first = scanner.ReadWord();
    const auto second = scanner.ReadWord();
    if (!first || !second) return std::nullopt;
    return JoinName(*first, *second);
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
    auto opponent = ReadDashLineName(scanner);
    if (!opponent) return std::nullopt;
    const auto opponentRank = scanner.ReadInt();
    if (!opponentRank || !scanner.ReadWord()) return std::nullopt;
    const auto scoreToken = scanner.ReadWord();
    if (!scoreToken) return std::nullopt;
    const auto score = SplitScore(*scoreToken);
    if (!score) return std::nullopt;
    return Game_{.opponent = std::move(*opponent),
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
    auto opponent = ReadTwoWordName(scanner);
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
    return Game_{.opponent = std::move(*opponent),
                 .round = *round,
                 .opponentRank = *opponentRank,
                 .score = *score,
                 .opponentScore = *opponentScore};
}

}  // namespace

std::optional<Header> ReadHeader(Layout layout, std::string_view line) {
    TokenScanner scanner(line);
    if (layout == Layout::dashLine) {
        // a number not used, the name, the rating
        if (!scanner.ReadInt()) return std::nullopt;
        auto name = ReadDashLineName(scanner);
        if (!name) return std::nullopt;
        const auto rank = scanner.ReadInt();
        if (!rank) return std::nullopt;
        return Header{std::move(*name), *rank};
    }
    auto name = ReadTwoWordName(scanner);
    if (!name) return std::nullopt;
    const auto rank = ReadRoundedNumber(scanner);
    if (!rank) return std::nullopt;
    return Header{std::move(*name), *rank};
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
