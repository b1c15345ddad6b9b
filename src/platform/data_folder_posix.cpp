/*
 * Collects what DataFolderFrom and DataFolderInUse choose from: two environment variables and two
 * files in the user's configuration folder. An unset variable leaves an empty field, and
 * knownDocuments stays empty here.
 */
#include <cstdlib>
#include <string>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// getenv gives null for an unset name, which std::string cannot be built from; unset and empty
// look the same to the caller.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

DataFolderSources SystemDataFolderSources() {
    DataFolderSources sources;
    sources.home = PathFromUtf8(Variable("HOME"));
    sources.xdgDocumentsDir = Variable("XDG_DOCUMENTS_DIR");
    const std::string configHome = Variable("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts, as the base directory rules say.
    const std::filesystem::path config = !configHome.empty() && configHome.front() == '/'
                                             ? PathFromUtf8(configHome)
                                             : sources.home / ".config";
    std::string error;
    // With both variables empty, config would be the relative path .config, so neither file is
    // looked for.
    if (!sources.home.empty() || !configHome.empty()) {
        ReadWholeFile(config / "user-dirs.dirs", sources.userDirs, error);
        std::string settings;
        if (ReadWholeFile(config / kSettingsName / (std::string(kSettingsName) + ".conf"), settings,
                          error) == ReadStatus::ok)
            sources.remembered = PathFromUtf8(SettingsFileValue(settings, kRememberedFolderKey));
    }
    return sources;
}

}  // namespace rach
