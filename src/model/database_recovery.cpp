/*
 * Turns the state's records into the bytes a save would write, keeps them in a file beside the
 * database, and later reads them back to be offered or set aside. RecoveryBytes decides whether
 * there is anything to keep, and WriteRecovery or RemoveRecovery acts on the answer. FindRecovery
 * compares the file with freshly formatted bytes first, so equal content never reaches the parser.
 * KeepRecoveryAsCopy puts the file among the copies before removing it.
 */
#include "model/database_recovery.h"

#include <string_view>
#include <system_error>

#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// The bytes a save would write, formatted on the save's threads.
std::string RecordBytes(const State& state, const RegionalDates& dates) {
    std::string bytes;
    FormatDatabaseInPieces(state, dates, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

DatabaseCounts CountsOf(const Players& players) {
    DatabaseCounts counts;
    for (const Player_& player : players) {
        // Skipping these keeps counts of records in memory comparable with counts of parsed ones:
        // of three players with 2, 1 and 0 tours, players becomes 2 and tours 3.
        if (player.tours.empty()) continue;  // not in the file
        ++counts.players;
        counts.tours += player.tours.size();
        for (const Tour_& tour : player.tours) counts.games += tour.games.size();
    }
    return counts;
}

// The reader names stat.dat, whose format this is; the damage is this file's.
std::string DamageOfThisFile(std::string message) {
    // Only a message that opens with this name is changed; one worded otherwise passes through
    // whole.
    constexpr std::string_view kDatabaseNamed = "Plik stat.dat";
    if (message.starts_with(kDatabaseNamed))
        message.replace(0, kDatabaseNamed.size(), std::string("Plik ") + kRecoveryFileName);
    return message;
}

}  // namespace

std::filesystem::path RecoveryPath(const std::filesystem::path& startDirectory) {
    return startDirectory / kRecoveryFileName;
}

RecoveryKept KeepRecovery(const State& state, const RegionalDates& dates) {
    const std::optional<std::string> bytes = RecoveryBytes(state, dates);
    // The optional is tested, not the length of the text: records that format to nothing but
    // differ from stat.dat are still written.
    if (!bytes) {
        RemoveRecovery(state.startDirectory);
        return RecoveryKept::removed;
    }
    return WriteRecovery(state.startDirectory, *bytes);
}

std::optional<std::string> RecoveryBytes(const State& state, const RegionalDates& dates) {
    if (!RecordsDifferFromFile(state, dates)) return std::nullopt;
    return RecordBytes(state, dates);
}

RecoveryKept WriteRecovery(const std::filesystem::path& startDirectory, std::string_view bytes) {
    const std::filesystem::path path = RecoveryPath(startDirectory);
    // AtomicFile writes through a link; this file's name leads nowhere else.
    if (IsLink(path))
        throw FileError("Nie można zapisać niezapisanych zmian w pliku " + PathForMessage(path) +
                        ": " + kSymbolicLink);
    AtomicFile file(path, AtomicFile::unlessSame);
    file.Write(bytes);
    return file.Commit() == CommitOutcome::unchanged ? RecoveryKept::unchanged
                                                     : RecoveryKept::written;
}

void RemoveRecovery(const std::filesystem::path& startDirectory) {
    const std::filesystem::path path = RecoveryPath(startDirectory);
    std::error_code ec;
    // symlink_status looks at the name itself, so a link is seen as a link and left alone.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular)
        return;  // nothing there, or something that is not the program's file
    // remove returns false with ec clear when the file vanished after the check, so that case does
    // not throw.
    if (!std::filesystem::remove(path, ec) && ec && ec != std::errc::no_such_file_or_directory)
        throw FileError("Nie można usunąć pliku " + PathForMessage(path) + ": " +
                        ErrorCodeText(ec));
}

std::optional<FoundRecovery> FindRecovery(const State& state, const RegionalDates& dates) {
    FoundRecovery found;
    found.path = RecoveryPath(state.startDirectory);
    if (IsLink(found.path)) {
        found.problem = kSymbolicLink;
        return found;
    }
    RemoveLeftoverTemporaries(found.path);
    std::string bytes;
    switch (ReadWholeFile(found.path, bytes, found.problem)) {
        case ReadStatus::notFound: return std::nullopt;
        case ReadStatus::failed: return found;
        case ReadStatus::ok: break;
    }
    found.time = ModifiedLocalTime(found.path);
    // Compared before parsing, because the parse below takes the bytes over by move.
    if (bytes == RecordBytes(state, dates)) {
        // stat.dat holds these records: the window ended after they were saved.
        RemoveRecovery(state.startDirectory);
        return std::nullopt;
    }
    try {
        // Written as the saves of this state write stat.dat, in its order of day and month.
        found.players =
            ParseDatabase(std::move(bytes), dates, nullptr, WrittenDateOrder(state, dates));
    } catch (const DatabaseError& damage) {
        // Path and time stay filled for the report, while players and both counts keep their
        // initial values.
        found.problem = DamageOfThisFile(damage.what());
        return found;
    }
    found.counts = CountsOf(found.players);
    found.databaseCounts = CountsOf(state.players);
    return found;
}

bool RecoveryPresent(const std::filesystem::path& startDirectory) {
    std::error_code ec;
    // Wider than the test in RemoveRecovery: a link or folder at this name counts as present too.
    return std::filesystem::symlink_status(RecoveryPath(startDirectory), ec).type() !=
           std::filesystem::file_type::not_found;
}

bool KeepRecoveryAsCopy(const std::filesystem::path& startDirectory, const LocalTime& now) {
    const std::filesystem::path path = RecoveryPath(startDirectory);
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular)
        return false;
    // Keep and Prune come before the removal, so an exception from either leaves the recovery file
    // in place.
    EarlierVersion copy(CopiesFolder(startDirectory));
    copy.Keep(path, now);
    copy.Prune(now.date);
    RemoveRecovery(startDirectory);
    return true;
}

}  // namespace rach
