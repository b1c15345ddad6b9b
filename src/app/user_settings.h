#pragma once
// What the window remembers between runs, in the user's settings ("Rachowniki"/"Rachowniki").

#include <QString>

namespace rach {

// The folder of the last listing read; fallback when there is none yet.
QString ImportFolder(const QString& fallback);
void RememberImportFolder(const QString& folder);

}  // namespace rach
