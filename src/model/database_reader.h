#pragma once
// Reading stat.dat: its records, or only how many there are, by one reader. A large file is
// read in parts at once, each part from a place where a player's record may begin; a part is
// taken only where the reading before it ends exactly there, so the records and the refusals
// are those of reading the file from its first byte to its last.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "model/database.h"
#include "model/records.h"
#include "model/stored_dates.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"

namespace rach {

struct DatabaseRead {
    Players players;  // none when the records were only counted
    DatabaseCounts counts;
    StoredDateFormat dateFormat;
    std::optional<DateOrder> dateOrder;  // the order day and month were read in, when told
    std::size_t partsTaken = 0;          // parts read on threads of their own and taken
};

// Throws DatabaseError for damage, as ParseDatabase. knownOrder: the order of dates that read in
// two orders (ParseDatabase's dateOrder).
DatabaseRead ReadDatabaseBytes(std::string bytes, const RegionalDates& dates,
                               std::optional<DateOrder> knownOrder = std::nullopt);

// The records of the file at path (keep) or their counts; nothing when there is no file.
// expected: the file's stamp taken before this call; the parts open the file again, so a part is
// taken only while the path still leads to that very file (another program may replace it
// meanwhile), else the file opened first is read on alone. parts: how many parts the file is cut
// into, 0: as many as its size is worth; readers: how many of them are read at once, the first
// reading among them (0: one for each part). Throws DatabaseError for a damaged or unreadable
// file.
std::optional<DatabaseRead> ReadDatabaseFile(const std::filesystem::path& path,
                                             const FileStamp& expected, const RegionalDates& dates,
                                             bool keep, std::size_t parts = 0,
                                             std::size_t readers = 0,
                                             std::optional<DateOrder> knownOrder = std::nullopt);

}  // namespace rach
