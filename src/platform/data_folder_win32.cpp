#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/data_folder.h"

namespace rach {

namespace {

// The ASCII names of the settings as the registry takes them.
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

DataFolderSources SystemDataFolderSources() {
    DataFolderSources sources;
    PWSTR documents = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)))
        sources.knownDocuments = std::filesystem::path(documents);
    CoTaskMemFree(documents);
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE")) sources.home = profile;
    // The window's settings: "group/name" is the string value name of the key group under the
    // settings' own key.
    const std::string key = kRememberedFolderKey;
    const std::string group = key.substr(0, key.find('/'));
    const std::string name = key.substr(key.find('/') + 1);
    const std::wstring settings = std::wstring(L"Software\\") + Wide(kSettingsName) + L"\\" +
                                  Wide(kSettingsName) + L"\\" + Wide(group);
    std::wstring folder(32768, L'\0');
    DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, settings.c_str(), Wide(name).c_str(), RRF_RT_REG_SZ,
                     nullptr, folder.data(), &size) == ERROR_SUCCESS) {
        folder.resize(size / sizeof(wchar_t));
        while (!folder.empty() && folder.back() == L'\0') folder.pop_back();
        sources.remembered = std::filesystem::path(folder);
    }
    return sources;
}

}  // namespace rach
