/*
 * Loads a page in headless Chromium through a shell pipe and collects the DOM it prints. The
 * command is built as one string, with its paths passed through ShellQuoted. Standard error goes
 * to a file, so it cannot mix with the DOM, and is read back only to explain a failure.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "support/chromium.h"
#include "support/file_bytes.h"

namespace rach::testing {

namespace {

namespace fs = std::filesystem;

fs::path FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        // The last entry has no colon after it, so its end is capped at the length; start then
        // becomes length + 1 and the loop ends. "/a::/b" gives "/a", "" and "/b".
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        // An empty entry leaves a bare program name with no parent, and is skipped.
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

DomDump DumpDom(const fs::path& page, const fs::path& scratch, std::string_view extraFlags) {
    const fs::path chromium = FindOnPath("chromium");
    if (chromium.empty())
        return {{}, "chromium was not found on PATH; scripts/install-deps installs it"};
    if (!fs::is_regular_file(page)) return {{}, "the site has no page " + page.string()};
    // Numbers the runs of this process, so that calls sharing a scratch directory get separate
    // profiles and error files.
    static std::atomic<int> runs{0};
    const int run = ++runs;
    const fs::path profile = scratch / ("profile-" + std::to_string(run));
    const fs::path errors = scratch / ("chromium-" + std::to_string(run) + ".err");
    std::string command = "timeout 120 " + ShellQuoted(chromium.string()) +
                          " --headless --disable-gpu --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --user-data-dir=" +
                          ShellQuoted(profile.string());
    if (!extraFlags.empty()) command += " " + std::string(extraFlags);
    if (geteuid() == 0) command += " --no-sandbox";
    command += " --dump-dom " + ShellQuoted("file://" + fs::absolute(page).string()) + " 2>" +
               ShellQuoted(errors.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {{}, "cannot start chromium"};
    DomDump result;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.dom.append(buffer, got);
    const int status = pclose(pipe);
    // The status is the raw wait status from pclose: exit code 1 shows as 256. Output read before
    // a failure stays in dom, so problem is what tells success.
    if (status != 0 || result.dom.empty()) {
        std::string reason;
        try {
            reason = ReadBytes(errors);
        } catch (const std::exception& error) {
            reason = error.what();
        }
        result.problem = "chromium failed on " + page.string() + " (status " +
                         std::to_string(status) + "): " + reason;
    }
    return result;
}

}  // namespace rach::testing
