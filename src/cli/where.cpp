// rachowniki-cli where: the folder the window keeps the records in when none is chosen.

#include <iostream>

#include "cli/cli.h"
#include "platform/data_folder.h"
#include "platform/path_text.h"

namespace rach::cli {

int RunWhere(const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("nieznany argument: " + args.front());
    const std::filesystem::path folder = DefaultDataFolder();
    if (folder.empty())
        return Fail(
            "nie można ustalić folderu danych: system nie podaje folderu domowego "
            "użytkownika (ustaw zmienną HOME)");
    std::cout << PathText(folder) << "\n";
    return kExitOk;
}

}  // namespace rach::cli
