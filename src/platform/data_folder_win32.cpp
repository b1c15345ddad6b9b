/*
 * Asks the shell for Documents and the environment for the profile; when the shell call fails,
 * knownDocuments stays empty and home decides.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

#include "platform/data_folder.h"

namespace rach {

DataFolderSources SystemDataFolderSources() {
    DataFolderSources sources;
    PWSTR documents = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)))
        sources.knownDocuments = std::filesystem::path(documents);
    // The shell's buffer is the caller's to free, also after failure; null is allowed.
    CoTaskMemFree(documents);
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE")) sources.home = profile;
    return sources;
}

}  // namespace rach
