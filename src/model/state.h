#pragma once
// The program's state: everything the window works on. The list nodes keep their addresses, so
// currentPlayer and currentTour stay valid while records are moved with splice.

#include <string>

#include "model/records.h"

namespace rach {

struct State {
    Players players;
    Player_* currentPlayer = nullptr;
    Tour_* currentTour = nullptr;  // meaningful only while the game panel is shown
    std::string startDirectory;
    bool siteGenerated = true;
};

}  // namespace rach
