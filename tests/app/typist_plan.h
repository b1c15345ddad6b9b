#pragma once
// The season the typist (recovery_typist.cpp) types, game by game, and the kill tests expect
// back: the same games in the same order on every run.

#include <string>

namespace rach::testing::typist {

inline constexpr const char* kPlayer = "Gracz Testowy";
inline constexpr const char* kDirectory = "gracz";
inline constexpr int kGamesPerTour = 8;
inline constexpr const char* kPlayerRank = "1500";

struct PlannedGame {
    int tour = 0;  // from 0
    int round = 0;
    std::string opponent;
    int rank = 0;
    int score = 0;
    int opponentScore = 0;
};

inline std::string TourName(int tour) { return "Turniej " + std::to_string(tour + 1); }

// The index-th game typed, from 0.
inline PlannedGame Planned(int index) {
    return PlannedGame{index / kGamesPerTour,
                       index % kGamesPerTour + 1,
                       "Rywal " + std::to_string(index % 17 + 1),
                       1000 + index * 7 % 900,
                       300 + index * 37 % 200,
                       250 + index * 53 % 200};
}

}  // namespace rach::testing::typist
