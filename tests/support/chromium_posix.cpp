/*
 * Runs headless Chromium and pdftotext through the shell and turns what they print into a DOM text
 * or a list of placed words. DumpDom and PrintToPdf both go through RunChromium, which finds the
 * program, builds one quoted command line, reads its output to the end and reports trouble as text
 * in problem. DumpDom takes the DOM from that output, while PrintToPdf ignores it, has the PDF
 * written into scratch and then reads the words back from pdftotext. Counters shared by all calls
 * number the files, so several runs can use one scratch folder.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/chromium.h"
#include "support/file_bytes.h"

namespace rach::testing {

namespace {

namespace fs = std::filesystem;

// Gives the first executable match in PATH order, or an empty path when there is none or PATH is
// not set.
fs::path FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        // The last entry has no colon after it, so npos is cut down to the length. With
        // "/bin:/usr/bin" the entries are 0 to 4 and 5 to 13, then start becomes 14, past the size
        // of 13, and the loop ends.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        // An empty PATH entry leaves the bare program name with no parent folder. It is skipped,
        // so the current directory is not searched by that route.
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Within single quotes the shell takes everything literally except the quote itself, so each quote
// closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

namespace {

struct Run {
    std::string output;
    std::string problem;
};

// Chromium with the flags, then `what` (the page's URL last), its output read whole.
Run RunChromium(const fs::path& page, const fs::path& scratch, std::string_view extraFlags,
                const std::string& what) {
    const fs::path chromium = FindOnPath("chromium");
    if (chromium.empty())
        return {{}, "chromium was not found on PATH; scripts/install-deps installs it"};
    if (!fs::is_regular_file(page)) return {{}, "the site has no page " + page.string()};
    // Atomic, so that runs started from several threads get different numbers and with them
    // separate profiles and error files.
    static std::atomic<int> runs{0};
    const int run = ++runs;
    const fs::path profile = scratch / ("profile-" + std::to_string(run));
    const fs::path errors = scratch / ("chromium-" + std::to_string(run) + ".err");
    // A browser that hangs is ended by timeout after 120 seconds; that gives a status other than
    // zero and so ends up as a problem below.
    std::string command = "timeout 120 " + ShellQuoted(chromium.string()) +
                          " --headless --disable-gpu --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --user-data-dir=" +
                          ShellQuoted(profile.string());
    // Left unquoted so that the shell splits it into several flags, as PrintToPdf needs for its
    // two. A caller has to quote whatever must stay one word.
    if (!extraFlags.empty()) command += " " + std::string(extraFlags);
    if (geteuid() == 0) command += " --no-sandbox";
    // The page becomes an absolute path because a file URL has no working directory to start from.
    // Errors go to a file of their own, which keeps them out of the DOM read from the pipe.
    command += " " + what + " " + ShellQuoted("file://" + fs::absolute(page).string()) + " 2>" +
               ShellQuoted(errors.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {{}, "cannot start chromium"};
    Run result;
    char buffer[4096];
    // Read to the end before pclose, which closes the stream and would cut off output still on its
    // way.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    // This is the wait status and not the bare exit code: a program leaving with 1 shows up as 256
    // on Linux.
    if (status != 0) {
        std::string reason;
        // ReadBytes throws when the error file cannot be read. Its message then stands in as the
        // reason, so the failure of Chromium itself is still reported.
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

// The leading space keeps a name from matching the tail of a longer one. The 3 covers the space,
// the equals sign and the opening quote: in <page width="595"> the match is at 5, so the value
// starts at 5 + 5 + 3 = 13. A missing attribute gives an empty text.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 3;
    return tag.substr(start, tag.find('"', start) - start);
}

// The ampersand has to come last: &amp;lt; stands for the text &lt; and would turn into < if &amp;
// were replaced first.
std::string Unescaped(std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                   {"&gt;", ">"},
                                   {"&quot;", "\""},
                                   {"&#39;", "'"},
                                   {"&amp;", "&"}}) {
        // Stepping over the replacement keeps a new & from being read as the start of another
        // entity, so &amp;amp; ends as &amp;.
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

DomDump DumpDom(const fs::path& page, const fs::path& scratch, std::string_view extraFlags) {
    Run run = RunChromium(page, scratch, extraFlags, "--dump-dom");
    // A clean exit with nothing printed also counts as a problem, so a caller never gets an empty
    // DOM without a reason.
    if (run.problem.empty() && run.output.empty())
        run.problem = "chromium gave no DOM of " + page.string();
    return {run.problem.empty() ? std::move(run.output) : std::string(), run.problem};
}

PrintedPage PrintToPdf(const fs::path& page, const fs::path& scratch) {
    static std::atomic<int> prints{0};
    const fs::path pdf = scratch / ("print-" + std::to_string(++prints) + ".pdf");
    // The time budget lets the page's timers run on for 3000 virtual milliseconds before the page
    // is printed. The path is quoted here because RunChromium passes its last argument to the
    // shell unchanged.
    const Run printed =
        RunChromium(page, scratch, "--no-pdf-header-footer --virtual-time-budget=3000",
                    "--print-to-pdf=" + ShellQuoted(pdf.string()));
    PrintedPage result;
    if (!printed.problem.empty()) {
        result.problem = printed.problem;
        return result;
    }
    // Asked beforehand because popen succeeds as soon as a shell starts, even if the program is
    // missing, and the shell's complaint would go to /dev/null.
    if (FindOnPath("pdftotext").empty()) {
        result.problem = "pdftotext was not found on PATH; scripts/install-deps installs it";
        return result;
    }
    const std::string command = "pdftotext -bbox " + ShellQuoted(pdf.string()) + " - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.problem = "cannot start pdftotext";
        return result;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    if (pclose(pipe) != 0) {
        result.problem = "pdftotext failed on " + pdf.string();
        return result;
    }
    // Walks from tag to tag without building a tree. It relies on words following the start tag of
    // their page, so the page count so far is the sheet number of each word. Closing tags match
    // neither prefix and are passed over.
    for (std::size_t at = 0; (at = text.find('<', at)) != std::string::npos;) {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = text.substr(at, end - at + 1);
        if (tag.starts_with("<page ")) {
            ++result.pages;
            // Each page overwrites the size, so the result holds that of the last sheet.
            result.width = std::stod(Attribute(tag, "width"));
            result.height = std::stod(Attribute(tag, "height"));
        } else if (tag.starts_with("<word ")) {
            const std::size_t close = text.find("</word>", end);
            result.words.push_back({Unescaped(text.substr(end + 1, close - end - 1)),
                                    std::stod(Attribute(tag, "xMin")),
                                    std::stod(Attribute(tag, "xMax")), result.pages});
        }
        at = end + 1;
    }
    return result;
}

}  // namespace rach::testing
