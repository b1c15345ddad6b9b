/*
 * Turns one lock attempt into either a constructed DatabaseLock or an exception whose message is
 * shown to the user. The constructor derives the lock file's path from the database's path, calls
 * TryLock once and picks the exception by its result.
 */
#include "platform/database_lock.h"

#include "platform/file_io.h"
#include "platform/file_steps.h"
#include "platform/path_text.h"

namespace rach {

namespace {

std::filesystem::path LockFileOf(const std::filesystem::path& database) {
    std::filesystem::path resolved;
    if (const int error = file_steps::ResolveLinks(database, resolved))
        throw FileError("Nie można odczytać dowiązania " + PathForMessage(database) + ": " +
                        ErrnoText(error));
    // The suffix is added after the links are resolved: a/stat.dat linked to b/stat.dat gives
    // b/stat.dat.lock, as b/stat.dat itself does.
    resolved += ".lock";
    return resolved;
}

}  // namespace

// The destructor does not run when this constructor throws, so TryLock must close what it opened
// before it returns busy or failed.
DatabaseLock::DatabaseLock(const std::filesystem::path& database)
    : lockFile_(LockFileOf(database)) {
    long holder = 0;
    int error = 0;
    switch (TryLock(holder, error)) {
        case Attempt::locked: return;
        case Attempt::busy: {
            // A window on the folder is no stranger: say so, and where to look.
            if (holder > 0 && ProgramOfProcess(holder) == kWindowProgramName)
                throw DatabaseInUse("Rachowniki są już otwarte w folderze " +
                                        PathForMessage(database.parent_path()) + " (proces " +
                                        std::to_string(holder) +
                                        "); przejdź do tamtego okna albo je zamknij i spróbuj "
                                        "ponownie",
                                    holder, true);
            // A holder still 0 means its process id could not be read, so the message names no
            // process.
            const std::string who = holder > 0
                                        ? "inny program (proces " + std::to_string(holder) + ")"
                                        : "inny program";
            throw DatabaseInUse("Plik " + PathForMessage(database) + " jest używany przez " + who +
                                    "; zamknij tamten program i spróbuj ponownie",
                                holder, false);
        }
        case Attempt::failed:
            throw FileError("Nie można zablokować pliku " + PathForMessage(lockFile_) + ": " +
                            ErrnoText(error) +
                            "; bez blokady inny program mógłby zapisać te same dane, więc wybierz "
                            "folder, w którym można zapisywać pliki");
    }
}

}  // namespace rach
