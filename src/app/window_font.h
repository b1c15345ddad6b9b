#pragma once
// The face of the window's texts, one file per system.

#include <QFont>

namespace rach {

// The window's own font at 11 pixels: "MS Sans Serif", as designed, or the system's nearest sans
// face.
QFont WindowFont();

}  // namespace rach
