#pragma once
// The program's state: everything the window works on. The list nodes keep their addresses, so
// a window's pointer to a player or a tournament stays valid while records are moved with
// splice.

#include <filesystem>
#include <optional>
#include <string>

#include "model/records.h"
#include "model/stored_dates.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"

namespace rach {

struct State {
    Players players;
    std::filesystem::path startDirectory;
    // stat.dat as LoadDatabase found it (and as the last save left it); a save refuses to
    // replace a file that changed since. Nothing: the records were not read from the file.
    std::optional<FileStamp> databaseStamp;
    // The format of stat.dat's dates as LoadDatabase found it, kept by every save; nothing: the
    // current short format (a new file among them).
    StoredDateFormat databaseDates;
};

}  // namespace rach
