#pragma once
// The program's state: everything the window works on. The list nodes keep their addresses, so
// a window's pointer to a player or a tournament stays valid while records are moved with
// splice.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "model/records.h"
#include "model/stored_dates.h"
#include "platform/file_io.h"
#include "platform/file_version.h"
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

    // The steps that changed the records, counted by a holder that counts every one of them (the
    // window); nothing where no one counts them, and then each save compares the records with
    // stat.dat. A step that changes the records without counting would not be saved.
    std::optional<std::uint64_t> changes;
    // stat.dat as it was when the records were last found to be its very bytes (loaded, saved
    // or compared), and their count of changes then; nothing when that is not known or the
    // file's times could not vouch for it (model/records_on_disk.h).
    struct OnDisk {
        FileVersion file;
        std::uint64_t changes = 0;
    };
    std::optional<OnDisk> onDisk;
};

}  // namespace rach
