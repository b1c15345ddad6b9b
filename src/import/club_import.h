#pragma once
// One tournament listing for a whole club: every player of the database whose section the
// listing holds gets the tournament. Planned first (to be shown or printed), then applied.

#include <cstddef>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "import/listing_reader.h"
#include "model/records.h"

namespace rach::import {

struct ClubTour {
    std::string name;  // Windows-1250
    DateTime date = 0.0;
};

// The tournament as the tournament panel would add it: a whole day.
ClubTour MakeClubTour(std::string name, DateTime date);

enum class ClubImportStatus {
    add,         // the tournament is added
    replace,     // the player's tournament of that name and date takes the games (--replace)
    exists,      // the player has the tournament already: left alone
    unreadable,  // no game line of the section can be read: nothing may be applied
};

struct PlayerImport {
    Player_* player = nullptr;
    ClubImportStatus status = ClubImportStatus::add;
    // Its games go to the player when applied; players of one name share it.
    const ListingSections::Section* section = nullptr;
    std::size_t games = 0;
    std::size_t skippedLines = 0;
    std::size_t unterminatedLine = 0;  // as ListingSection's
};

struct ClubImportPlan {
    ClubTour tour;
    ListingSections sections;           // each section once, however many players take it
    std::vector<PlayerImport> players;  // the players with a section, in database order

    bool AnySection() const { return !players.empty(); }
    // The players that cannot take the tournament (a section without a readable game line).
    std::size_t Unreadable() const;
    // The players that the import changes.
    std::size_t Changing() const;
    // Applying is possible: some player changes and none of the sections is unreadable.
    bool Applicable() const { return Changing() > 0 && Unreadable() == 0; }
};

// The names of the players, to read only their sections.
NameFilter PlayerNames(const Players& players);

// Each player whose name has a section (players of one name each get it, one per directory).
// A player with a tournament of that name on that day already is left alone, unless replace:
// then that tournament takes the section's games and rating.
ClubImportPlan PlanClubImport(Players& players, ListingSections sections, ClubTour tour,
                              bool replace);

// Changes the players as planned (the plan must be Applicable): a new tournament with the
// section's rating (0 when it has none a tournament can take) and games, placed by its date
// after the tournaments of the same day or earlier; or the games and the rating (when it has
// one) of the tournament replaced.
void ApplyClubImport(ClubImportPlan& plan);

}  // namespace rach::import
