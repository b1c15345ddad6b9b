#pragma once
// What a save and a reload must give back: the same players in the same order, apart from the
// players without tournaments (never written) and the time of day of dates (the day alone is
// written). Texts are expected already trimmed.

#include <cmath>

#include "model/records.h"

namespace rach::fuzz {

inline Players AsReloaded(Players players) {
    players.remove_if([](const Player_& player) { return player.tours.empty(); });
    for (Player_& player : players)
        for (Tour_& tour : player.tours) tour.date = std::floor(tour.date);
    return players;
}

}  // namespace rach::fuzz
