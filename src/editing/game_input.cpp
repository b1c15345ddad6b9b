/*
 * Turns the texts of the game panel into checked values, returning either the value or the kind of
 * error, so the caller chooses the message and never sees a half-filled game.
 */
#include "editing/game_input.h"

#include <optional>

#include "base/text.h"

namespace rach {

std::variant<Game_, GameInputError> ReadGame(const GameFields& fields) {
    // Emptiness is checked for all boxes first, so one empty box is reported as such even when
    // another holds a bad number. A name of spaces passes here and is trimmed to nothing later.
    for (std::string_view box :
         {fields.round, fields.playerScore, fields.oppScore, fields.opponent, fields.rank}) {
        if (box.empty()) return GameInputError::emptyField;
    }
    const std::optional<std::int32_t> round = StrToIntStrict(fields.round);
    const std::optional<std::int32_t> rank = StrToIntStrict(fields.rank);
    const std::optional<std::int32_t> score = StrToIntStrict(fields.playerScore);
    const std::optional<std::int32_t> oppScore = StrToIntStrict(fields.oppScore);
    // Must precede the range check, which dereferences all four.
    if (!round || !rank || !score || !oppScore) return GameInputError::invalidValue;
    if (*round < 1 || *rank < 1 || *score < 0 || *oppScore < 0) {
        return GameInputError::invalidValue;
    }
    Game_ game;
    game.round = *round;
    game.opponent = Trim(fields.opponent);
    game.opponentRank = *rank;
    game.score = *score;
    game.opponentScore = *oppScore;
    return game;
}

// Here 0 is accepted, while an opponent's rating in ReadGame starts at 1.
std::variant<std::int32_t, RankInputError> ReadPlayerRank(std::string_view text) {
    if (text.empty()) return RankInputError::empty;
    const std::optional<std::int32_t> rank = StrToIntStrict(text);
    if (!rank) return RankInputError::notInteger;
    if (*rank < 0) return RankInputError::negative;
    return *rank;
}

}  // namespace rach
