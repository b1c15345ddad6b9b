#pragma once
// What a save and a reload must give back: the same players in the same order, apart from the
// players without tournaments (never written) and the time of day of dates (the day alone is
// written). Texts are expected already trimmed.

#include <cmath>
#include <cstdio>
#include <string>

#include "fuzz_common.h"
#include "model/database.h"
#include "model/records.h"

namespace rach::fuzz {

inline Players AsReloaded(Players players) {
    players.remove_if([](const Player_& player) { return player.tours.empty(); });
    for (Player_& player : players)
        for (Tour_& tour : player.tours) tour.date = std::floor(tour.date);
    return players;
}

// Writes players as stat.dat (into written) and reads that file back; the reader refusing the
// writer's own file breaks the run.
inline Players WriteAndReread(const Players& players, const RegionalDates& dates,
                              std::string& written) {
    written = FormatDatabase(players, dates);
    try {
        return ParseDatabase(written, dates);
    } catch (const DatabaseError& error) {
        PrintBytes("written", written);
        std::fprintf(stderr, "%s\n", error.what());
        FUZZ_CHECK(!"a file the writer produced was refused by the reader");
    }
    return {};
}

}  // namespace rach::fuzz
