#pragma once
// Headless Chromium for the tests that look at pages as a browser shows them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rach::testing {

struct DomDump {
    std::string dom;      // the DOM after loading, scripts run, as UTF-8 HTML
    std::string problem;  // empty, or why there is no DOM
};

// Loads page in Chromium found on PATH (--no-sandbox only when running as root); its profile
// and its error output go into scratch. extraFlags are added to the command as they stand.
DomDump DumpDom(const std::filesystem::path& page, const std::filesystem::path& scratch,
                std::string_view extraFlags = {});

// The page printed to PDF by Chromium (its print stylesheet, scripts run, no header or footer)
// and the words on paper as pdftotext finds them: text cut off at a sheet's edge is not there.
struct PrintedWord {
    std::string text;
    double left = 0;  // in points from the sheet's left edge
    double right = 0;
    int sheet = 0;  // from 1
};
struct PrintedPage {
    std::vector<PrintedWord> words;
    int pages = 0;
    double width = 0;  // of a sheet, in points
    double height = 0;
    std::string problem;  // empty, or why there is no PDF
};
PrintedPage PrintToPdf(const std::filesystem::path& page, const std::filesystem::path& scratch);

}  // namespace rach::testing
