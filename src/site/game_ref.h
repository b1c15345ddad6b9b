#pragma once
// One game together with the tournament that holds it, as the pages list games.

#include "model/records.h"

namespace rach::site {

// Neither is owned.
struct GameRef {
    const Game_* game = nullptr;
    const Tour_* tour = nullptr;
};

}  // namespace rach::site
