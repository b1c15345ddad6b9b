// rachowniki-cli restore: the earlier versions of stat.dat kept in kopie/, listed or put back.

#include <iostream>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::cli {

namespace {

int List(const Context& context) {
    const std::vector<DatabaseCopy> copies = ListCopies(context.startDirectory, context.dates);
    if (copies.empty()) {
        std::cout << "brak wcześniejszych wersji w folderze "
                  << PathText(CopiesFolder(context.startDirectory)) << "\n";
        return kExitOk;
    }
    for (const DatabaseCopy& copy : copies)
        std::cout << PathText(copy.path.filename()) << "  " << CopyDescription(copy, context.dates)
                  << "\n";
    return kExitOk;
}

}  // namespace

int RunRestore(const Context& context, const std::vector<std::string>& args) {
    Arguments parsed;
    if (std::string problem = ParseArguments(args, {{}, {"--list"}, 1}, parsed); !problem.empty())
        return Usage(problem);
    if (parsed.Has("--list") == !parsed.plain.empty())
        return Usage("podaj --list albo nazwę kopii do przywrócenia");
    if (parsed.Has("--list")) return List(context);

    // A bare name is one of the copies; a path names any earlier stat.dat.
    const std::filesystem::path given = PathFromUtf8(parsed.plain.front());
    const std::filesystem::path copy =
        given.has_parent_path() ? given : CopiesFolder(context.startDirectory) / given;
    try {
        // Only the lock: a damaged stat.dat is what a restore is for.
        const DatabaseLock lock(DatabasePath(context.startDirectory));
        const std::optional<std::filesystem::path> kept =
            RestoreCopy(context.startDirectory, copy, context.dates, context.now);
        // kopie/ is tidied while the lock is still held.
        FinishCopiesWork();
        if (!kept) {
            std::cout << "plik stat.dat już jest tą wersją (" << PathForMessage(copy)
                      << "); nic nie zmieniono\n";
            return kExitOk;
        }
        std::cout << "przywrócono " << PathForMessage(copy);
        if (!kept->empty())
            std::cout << "; poprzedni plik stat.dat zachowano jako " << PathForMessage(*kept);
        std::cout << "\n";
        return kExitOk;
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}

}  // namespace rach::cli
