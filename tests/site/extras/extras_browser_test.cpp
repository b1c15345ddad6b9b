// The section as a browser shows it: headless Chromium opens it from the menu, the Polish
// letters arrive as characters, the charts are laid out, and clicking a heading sorts a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "extras_fixture.h"
#include "site/generators.h"
#include "support/chromium.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

class ExtrasInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<rach::testing::ScratchDirectory>("extras-browser");
        work_ = scratch_->path();
        const RegionalDates dates = rach::testing::TestDates("pl_PL");
        GenerateSite(work_.string(), testing::FixturePlayer(dates), dates,
                     EncodeDate(2024, 10, 15).value(), SiteOptions{true});
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static fs::path Site() { return work_ / "strona"; }

    // The DOM after loading (scripts run), as UTF-8.
    static std::string DumpDom(const fs::path& page) {
        const rach::testing::DomDump result =
            rach::testing::DumpDom(page, work_, "--window-size=1024,768");
        if (!result.problem.empty()) ADD_FAILURE() << result.problem;
        return result.dom;
    }

    // A copy of the page beside it with a script run after the page's own, which writes what
    // it finds into <pre id="probe">; the probe's text.
    static std::string Probe(const std::string& page, const std::string& script) {
        std::string bytes = ReadBytes(Site() / "extras" / page);
        const std::size_t end = bytes.rfind("</body>");
        if (end == std::string::npos) {
            ADD_FAILURE() << page << " has no </body>";
            return "";
        }
        bytes.insert(end, "<pre id=\"probe\"></pre><script>\n(function () { var out = [];\n" +
                              script +
                              "\ndocument.getElementById('probe').textContent = "
                              "out.join('\\n'); })();\n</script>\n");
        const fs::path probe = Site() / "extras" / ("probe-" + page);
        std::ofstream(probe, std::ios::binary) << bytes;
        const std::string dom = DumpDom(probe);
        static const std::regex pre("<pre id=\"probe\">([^<]*)</pre>");
        std::smatch m;
        if (!std::regex_search(dom, m, pre)) {
            ADD_FAILURE() << "no probe in " << dom;
            return "";
        }
        return m[1];
    }

    static bool Holds(const std::string& dom, const std::string& text) {
        return dom.find(text) != std::string::npos;
    }

    static inline std::unique_ptr<rach::testing::ScratchDirectory> scratch_;
    static inline fs::path work_;
};

TEST_F(ExtrasInBrowser, OpensFromTheMenuAndLeadsToEveryPage) {
    const fs::path menu = Site() / "frames" / "leftindex.html";
    const std::string dom = DumpDom(menu);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        dom, m, std::regex(R"re(<a href="([^"]*)" target="right">Wykresy i bilanse</a>)re")))
        << dom;
    const fs::path index = menu.parent_path() / std::string(m[1]);
    ASSERT_TRUE(fs::is_regular_file(index)) << index;

    const std::string section = DumpDom(index);
    EXPECT_TRUE(Holds(section, "<title>Rachowniki - Łucja Ćwik - Wykresy i bilanse</title>"))
        << section;
    const std::regex anchor(R"re(<li><a href="([^"]*)">([^<]*)</a>)re");
    std::vector<std::string> titles;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), anchor);
         it != std::sregex_iterator(); ++it) {
        titles.push_back((*it)[2]);
        EXPECT_TRUE(fs::is_regular_file(index.parent_path() / std::string((*it)[1]))) << (*it)[1];
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Ranking w czasie", "Bilans z rywalami", "Sezony",
                                                "Forma i serie", "Według rankingu rywala",
                                                "Rozkład punktów"}));
}

TEST_F(ExtrasInBrowser, PolishLettersAndEscapedNamesArriveAsText) {
    const std::string rivals = DumpDom(Site() / "extras" / "rywale.html");
    EXPECT_TRUE(Holds(rivals, ">Anna Źdźbło</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">Ewa Mróz</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">Bąk &amp; &lt;Syn&gt;</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">najwyższa porażka</th>")) << rivals;
    EXPECT_FALSE(Holds(rivals, "<syn>")) << rivals;
    const std::string streaks = DumpDom(Site() / "extras" / "serie.html");
    EXPECT_TRUE(Holds(streaks, ">Liga &lt;Łódź&gt; &amp; Co</td>")) << streaks;
    EXPECT_TRUE(Holds(streaks, ">Puchar Śląska</td>")) << streaks;
}

TEST_F(ExtrasInBrowser, ChartsAreLaidOutWithTheirPointsAndBars) {
    const std::string script =
        "document.querySelectorAll('svg.chart').forEach(function (svg) {\n"
        "  var box = svg.getBoundingClientRect(), drawn = 0;\n"
        "  svg.querySelectorAll('circle, rect').forEach(function (e) {\n"
        "    var r = e.getBoundingClientRect(); if (r.width > 0) drawn++; });\n"
        "  var line = svg.querySelector('polyline');\n"
        "  out.push(svg.id + ' ' + (box.width > 300 && box.height > 100) + ' ' + drawn + ' ' +\n"
        "           getComputedStyle(svg.querySelector('circle.s1, rect.s1')).fill + ' ' +\n"
        "           (line ? getComputedStyle(line).fill : '-'));\n"
        "});";
    // Six points and two legend marks, the lines between the points left unfilled; the
    // histogram's bars of non-zero width and its legend.
    EXPECT_EQ(Probe("ranking.html", script), "ranking-chart true 8 rgb(26, 110, 26) none");
    EXPECT_EQ(Probe("punkty.html", script), "points-chart true 34 rgb(26, 110, 26) -");
}

TEST_F(ExtrasInBrowser, ClickingAHeadingSortsTheTableAndAgainReverses) {
    const std::string script =
        "var table = document.getElementById('rivals');\n"
        "var names = function () { return Array.prototype.map.call(table.tBodies[0].rows,\n"
        "  function (r) { return r.cells[0].textContent; }).join('|'); };\n"
        "out.push(names());\n"
        "var heads = table.tHead.rows[0].cells;\n"
        "heads[7].click(); out.push(names());\n"   // stracone, ascending
        "heads[7].click(); out.push(names());\n"   // descending
        "heads[0].click(); out.push(names());\n";  // names in the site's order
    const std::string probe = Probe("rywale.html", script);
    EXPECT_EQ(probe,
              "Anna Źdźbło|Jan Kot|Ewa Mróz|Bąk &amp; &lt;Syn&gt;\n"
              "Jan Kot|Ewa Mróz|Bąk &amp; &lt;Syn&gt;|Anna Źdźbło\n"
              "Anna Źdźbło|Bąk &amp; &lt;Syn&gt;|Ewa Mróz|Jan Kot\n"
              "Jan Kot|Ewa Mróz|Anna Źdźbło|Bąk &amp; &lt;Syn&gt;");
}

}  // namespace
}  // namespace rach::site
