/*
 * Checks how the text typed into the boxes of a game, and into a player's rank box, becomes
 * numbers or a named reason for refusal. Both readers return a variant, so each test first makes
 * sure which alternative it holds and then compares the value or the error. The refusals run as
 * tables of cases, most of them made from one valid set of boxes with a single box changed. The
 * accepted inputs sit at the limits, where a changed comparison would show first.
 */
#include <gtest/gtest.h>

#include "editing/game_input.h"

namespace rach {
namespace {

TEST(ReadGame, RefusesEmptyBoxesNonIntegersAndOutOfRangeValues) {
    struct Case {
        GameFields fields;
        GameInputError error;
    };
    // In the order of the boxes: round, player's score, opponent's score, opponent, rank.
    const GameFields good{"1", "350", "300", "Jan Kowalski", "120"};
    // Takes a pointer to a member, so one helper can replace any box of a copy of good. The fields
    // are views of text they do not own, which works here because the cases pass string literals.
    auto with = [&](std::string_view GameFields::*box, std::string_view text) {
        GameFields fields = good;
        fields.*box = text;
        return fields;
    };
    for (const Case& c : {
             Case{with(&GameFields::round, ""), GameInputError::emptyField},
             Case{with(&GameFields::playerScore, ""), GameInputError::emptyField},
             Case{with(&GameFields::oppScore, ""), GameInputError::emptyField},
             Case{with(&GameFields::opponent, ""), GameInputError::emptyField},
             Case{with(&GameFields::rank, ""), GameInputError::emptyField},
             // An empty box is reported before a bad number in another box.
             Case{GameFields{"x", "1", "1", "", "1"}, GameInputError::emptyField},
             Case{with(&GameFields::round, "0"), GameInputError::invalidValue},
             Case{with(&GameFields::round, "1.5"), GameInputError::invalidValue},
             Case{with(&GameFields::round, " 1"), GameInputError::invalidValue},
             Case{with(&GameFields::rank, "0"), GameInputError::invalidValue},
             Case{with(&GameFields::rank, "abc"), GameInputError::invalidValue},
             Case{with(&GameFields::playerScore, "-1"), GameInputError::invalidValue},
             Case{with(&GameFields::oppScore, "-1"), GameInputError::invalidValue},
             Case{with(&GameFields::oppScore, "2147483648"), GameInputError::invalidValue},
         }) {
        // The last case, 2147483648, is one more than a 32-bit signed integer holds, so it must be
        // refused and not wrap to a negative number.
        const auto result = ReadGame(c.fields);
        // Names the boxes of the failing case and stops before std::get, which would throw on a
        // variant holding a game.
        ASSERT_TRUE(std::holds_alternative<GameInputError>(result))
            << c.fields.round << '|' << c.fields.playerScore << '|' << c.fields.oppScore << '|'
            << c.fields.opponent << '|' << c.fields.rank;
        EXPECT_EQ(std::get<GameInputError>(result), c.error);
    }
}

TEST(ReadGame, TakesTheLimitsAndTrimsTheOpponent) {
    const auto walkover = ReadGame({"1", "400", "1", "  Jan Kowalski \t", "1"});
    ASSERT_TRUE(std::holds_alternative<Game_>(walkover));
    EXPECT_EQ(std::get<Game_>(walkover), (Game_{.opponent = "Jan Kowalski",
                                                .round = 1,
                                                .opponentRank = 1,
                                                .score = 400,
                                                .opponentScore = 1}));

    // A leading plus is accepted, though a leading blank is not. Scores may be 0, while round and
    // rank start at 1. An opponent box of blanks counts as filled and is trimmed to an empty name,
    // unlike the "" refused above.
    const auto blanks = ReadGame({"+7", "0", "0", "   ", "2147483647"});
    ASSERT_TRUE(std::holds_alternative<Game_>(blanks));
    EXPECT_EQ(std::get<Game_>(blanks), (Game_{.opponent = "",
                                              .round = 7,
                                              .opponentRank = 2147483647,
                                              .score = 0,
                                              .opponentScore = 0}));
}

// Zero is a valid rank here, although ReadGame refuses it for an opponent.
TEST(ReadPlayerRank, AcceptsZeroAndPositiveIntegersOnly) {
    EXPECT_EQ(std::get<std::int32_t>(ReadPlayerRank("0")), 0);
    EXPECT_EQ(std::get<std::int32_t>(ReadPlayerRank("145")), 145);
    struct Case {
        const char* text;
        RankInputError error;
    };
    for (const Case& c :
         {Case{"", RankInputError::empty}, Case{"12.5", RankInputError::notInteger},
          Case{"abc", RankInputError::notInteger}, Case{" ", RankInputError::notInteger},
          Case{"-5", RankInputError::negative}}) {
        // A single blank is not trimmed away: it is reported as no integer and not as empty. A
        // whole number below zero has an error of its own.
        const auto result = ReadPlayerRank(c.text);
        ASSERT_TRUE(std::holds_alternative<RankInputError>(result)) << c.text;
        EXPECT_EQ(std::get<RankInputError>(result), c.error) << c.text;
    }
}

}  // namespace
}  // namespace rach
