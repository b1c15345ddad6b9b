#pragma once
// Headless Chromium for the tests that look at pages as a browser shows them.

#include <filesystem>
#include <string>
#include <string_view>

namespace rach::testing {

struct DomDump {
    std::string dom;      // the DOM after loading, scripts run, as UTF-8 HTML
    std::string problem;  // empty, or why there is no DOM
};

// Loads page in Chromium found on PATH (--no-sandbox only when running as root); its profile
// and its error output go into scratch. extraFlags are added to the command as they stand.
DomDump DumpDom(const std::filesystem::path& page, const std::filesystem::path& scratch,
                std::string_view extraFlags = {});

}  // namespace rach::testing
