// rachowniki-cli where: the folder the window keeps the records in when started without one
// (the one it used last while that is a folder), or with --default the one it proposes first.

#include <iostream>

#include "cli/cli.h"
#include "platform/data_folder.h"
#include "platform/path_text.h"

namespace rach::cli {

int RunWhere(const std::vector<std::string>& args) {
    const bool defaultOne = args.size() == 1 && args.front() == "--default";
    if (!args.empty() && !defaultOne) return Usage("nieznany argument: " + args.back());
    const std::filesystem::path folder = defaultOne ? DefaultDataFolder() : DataFolderInUse();
    if (folder.empty())
        return Fail(
            "nie można ustalić folderu danych: system nie podaje folderu domowego "
            "użytkownika (ustaw zmienną HOME)");
    std::cout << PathText(folder) << "\n";
    return kExitOk;
}

}  // namespace rach::cli
