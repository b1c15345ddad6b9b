/*
 * Makes two sites comparable as maps of bytes and spaces writes apart in time. ReadSite changes
 * only its copy in memory, never the files.
 */
#include "support/site_files.h"

#include <chrono>
#include <thread>

#include "site/site_state.h"
#include "support/file_bytes.h"

namespace rach::testing {

namespace fs = std::filesystem;

std::string WithoutItsFile(std::string state) {
    const std::size_t last = state.rfind("\r\nkoniec ");
    if (last == std::string::npos || !state.ends_with("\r\n")) return state;
    const std::size_t tab = state.find('\t', last);
    // Cuts from the first tab up to the closing line break, which stays: "\r\nkoniec 7\tabc\r\n"
    // becomes "\r\nkoniec 7\r\n".
    if (tab != std::string::npos) state.erase(tab, state.size() - 2 - tab);
    return state;
}

std::map<std::string, std::string> ReadSite(const fs::path& root) {
    std::map<std::string, std::string> files = ReadTree(root);
    if (const auto state = files.find(std::string(site::kSiteStatePath)); state != files.end())
        state->second = WithoutItsFile(std::move(state->second));
    return files;
}

void WaitForTheClockToPass(const fs::path& root) {
    fs::file_time_type newest = fs::file_time_type::min();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        newest = std::max(newest, entry.last_write_time());
    // Beside root, not in it, so the probe is not one of the site's files.
    const fs::path probe = root.parent_path() / ".zegar";
    for (;;) {
        WriteBytes(probe, "");
        const auto now = fs::last_write_time(probe);
        // Strictly later, since file times can be coarse and several writes may share one.
        if (now > newest) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fs::remove(probe);
}

}  // namespace rach::testing
