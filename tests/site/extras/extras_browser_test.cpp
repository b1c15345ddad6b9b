// The section and the club page as a browser shows them: headless Chromium opens the section
// from the menu, the Polish letters arrive as characters, every page fits a phone's 390 px and
// the frame set's right frame at 1,366 px, chart text stays at least 12 px with no label over
// another, the menu keeps one height, headings sort from the keyboard, a tap on a point shows
// its value, the rivals' filter works and a phone folds the secondary columns away; Polish names
// sort and filter as Polish readers expect, headings follow their columns, every scrolling box
// is reachable by keyboard and the form strip's letters are legible.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text.h"
#include "extras_fixture.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"
#include "site/generators.h"
#include "site/html.h"
#include "support/chromium.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// A phone's 390 px, or the right frame of the site's frame set at 1,366 px.
enum class View { phone, frameSet };

// Builds the sites once and lets the tests look at them through Chromium. DumpDom returns a page's
// DOM as it stands; Probe adds a script to a copy of a page, shows the copy at a chosen width and
// returns what the script collected. The generated pages themselves are never changed, so the
// tests do not depend on their order.
class ExtrasInBrowser : public ::testing::Test {
protected:
    // Runs once before the first test, as generating all the sites for each test would be repeated
    // work. Four outputs share one scratch directory: the fixture player's site with a club page,
    // the clubs "polski" and "szeroki", and the site "wielu".
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<rach::testing::ScratchDirectory>("extras-browser");
        work_ = scratch_->path();
        const RegionalDates dates = rach::testing::TestDates("pl_PL");
        player_ = testing::FixturePlayer(dates);
        GenerateSite(work_.string(), player_, dates, EncodeDate(2024, 10, 15).value(),
                     SiteOptions{true});
        GenerateClubPage(work_.string(), {&player_}, dates);
        // A club of Polish names, in no order, under a start directory of its own.
        const DateTime day = EncodeDate(2024, 4, 6).value();
        // The order matters to the tests: the filter must keep it, the sort by name must change
        // it. Two members are called Adam, so one filter text can find more than one row.
        for (const char* name : {"Jan Żak", "Ewa Śliwa", "Adam Zając", "Łucja Lis", "Anna Łoś",
                                 "Piotr Sowa", "Olek Bzik", "Adam Bąk", "Iga Tarka"}) {
            // One tournament with one game is enough for a member to have something to show; the
            // tests of this club look at names, not at results.
            club_.push_back(Player_{Cp1250Text(name), "x", {Tour_{"T", day, 100, {}}}});
            club_.back().tours.back().games.push_back(Game_{.opponent = "Obcy",
                                                            .round = 1,
                                                            .opponentRank = 0,
                                                            .score = 300,
                                                            .opponentScore = 200});
        }
        // The pointers are taken after the loop above has finished, because push_back may move the
        // members and leave earlier pointers dangling.
        std::vector<const Player_*> members;
        for (const Player_& member : club_) members.push_back(&member);
        fs::create_directories(work_ / "polski");
        GenerateClubPage((work_ / "polski").string(), members, dates);
        // The widest cross table: 40 members who all met.
        wide_ = rach::testing::MakePlayers(
            {.players = 40, .toursPerPlayer = 2, .gamesPerTour = 30, .opponentPool = 40});
        // wide_ is not changed after this, so the pointers into it stay valid while the page is
        // generated.
        std::vector<const Player_*> wide;
        for (const Player_& member : wide_) wide.push_back(&member);
        fs::create_directories(work_ / "szeroki");
        GenerateClubPage((work_ / "szeroki").string(), wide, dates);
        // More rivals than the rivals' page holds.
        many_ = std::move(
            rach::testing::MakePlayers(
                {.players = 1, .toursPerPlayer = 150, .gamesPerTour = 20, .opponentPool = 900})
                .front());
        // A directory name of its own keeps this site beside "strona" in the same start directory
        // instead of over it.
        many_.directory = "wielu";
        GenerateSite(work_.string(), many_, dates, EncodeDate(2024, 10, 15).value(),
                     SiteOptions{true});
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static fs::path Site() { return work_ / "strona"; }

    // The DOM after loading (scripts run), as UTF-8.
    static std::string DumpDom(const fs::path& page, const std::string& flags) {
        // A browser problem is recorded as a failure, yet the DOM is returned all the same, so the
        // test goes on and its own messages show what arrived.
        const rach::testing::DomDump result = rach::testing::DumpDom(page, work_, flags);
        if (!result.problem.empty()) ADD_FAILURE() << result.problem;
        return result.dom;
    }

    // A copy of the page (path relative to the start directory) beside it with a script run
    // after the page's own, which collects its findings in `out`; the findings, one a line.
    // An asynchronous script calls finish() itself when its findings are in.
    static std::string Probe(const std::string& page, const std::string& script, View view,
                             bool async = false) {
        const fs::path original = work_ / page;
        std::string bytes = ReadBytes(original);
        // The last </body> is taken, so the script lands at the very end of the page, after the
        // elements it looks up and the page's own scripts in the body.
        const std::size_t end = bytes.rfind("</body>");
        if (end == std::string::npos) {
            ADD_FAILURE() << page << " has no </body>";
            return "";
        }
        // The findings go to the outermost window, since the page runs inside a frame. The
        // function around the script keeps its variables, such as "name" or "top", from mixing
        // with the page's globals.
        bytes.insert(end,
                     "<script>\n(function () { var out = [];\nvar finish = function () { "
                     "top.postMessage(out.join('\\n'), '*'); };\n" +
                         script + (async ? "" : "\nfinish();") + "\n})();\n</script>\n");
        // The copy stands in the page's own folder, so its relative links, styles and scripts
        // still resolve: strona/extras/rywale.html becomes strona/extras/probe-rywale.html.
        const fs::path probe = original.parent_path() / ("probe-" + original.filename().string());
        std::ofstream(probe, std::ios::binary) << bytes;
        // The page in a frame of the view's width (a headless window is never narrower than
        // 500 px); the frame's findings come to the top page as a message.
        const fs::path shown = Site() / "probe-view.html";
        // The outer page is written over by each probe. Its listener sits in the head, ahead of
        // the frame, so it is already waiting when the frame's message comes.
        std::ofstream view_(shown, std::ios::binary);
        view_ << "<html><head><script>addEventListener('message', function (e) {\n"
                 "var pre = document.createElement('pre'); pre.id = 'probe';\n"
                 "pre.textContent = e.data; document.documentElement.appendChild(pre); });\n"
                 "</script></head>\n";
        const std::string source = fs::relative(probe, Site()).generic_string();
        if (view == View::phone)
            view_
                << "<body style=\"margin: 0\"><iframe src=\"" << source
                << "\" style=\"width: 390px; height: 844px; border: 0\"></iframe></body></html>\n";
        else  // the site's frame set, with the probe in the right frame
            view_ << "<frameset rows=\"15%,*\"><frame src=\"frames/top.html\">\n"
                     "<frameset cols=\"20%,*\"><frame src=\"frames/leftindex.html\">\n<frame src=\""
                  << source << "\"></frameset></frameset></html>\n";
        // The file must be closed, and so flushed, before Chromium opens it.
        view_.close();
        // The phone's window is 500 px wide because the 390 px come from the iframe inside it. The
        // time budget lets timers and messages run for 3,000 ms of the browser's virtual time
        // before the DOM is written out.
        const std::string flags =
            std::string(view == View::phone ? "--window-size=500,900" : "--window-size=1366,768") +
            " --virtual-time-budget=3000";
        const std::string dom = DumpDom(shown, flags);
        // The findings hold no bare '<', because the dumped DOM writes it as "&lt;". For the same
        // reason expected texts in the tests say "&amp;" and "&lt;" where the page shows "&" and
        // "<".
        static const std::regex pre("<pre id=\"probe\">([^<]*)</pre>");
        std::smatch m;
        // No match means the script never called finish(), for instance because it threw an error
        // first. The empty result could equal what a test expects, so the failure is recorded
        // here.
        if (!std::regex_search(dom, m, pre)) {
            ADD_FAILURE() << "no probe in " << dom;
            return "";
        }
        return m[1];
    }

    static bool Holds(const std::string& dom, const std::string& text) {
        return dom.find(text) != std::string::npos;
    }

    // Static, because gtest makes a new fixture object for every test while the generated sites
    // are shared by all of them.
    static inline std::unique_ptr<rach::testing::ScratchDirectory> scratch_;
    static inline fs::path work_;
    static inline Player_ player_;
    static inline Players club_;
    static inline Players wide_;
    static inline Player_ many_;
};

// The pages of the section and the club pages, relative to the start directory.
std::vector<std::string> EveryPage() {
    // The site "wielu" is left out of the list; its rivals' page has a test of its own at the end.
    std::vector<std::string> pages = {"strona/extras/index.html", "klub/index.html",
                                      "polski/klub/index.html", "szeroki/klub/index.html"};
    for (const ExtrasPageName& name : kExtrasPages)
        pages.push_back("strona/extras/" + std::string(name.file));
    return pages;
}

// Follows the links as a reader would: from the menu frame to the section's index, and from there
// to each listed page, testing that every target is a file.
TEST_F(ExtrasInBrowser, OpensFromTheMenuAndLeadsToEveryPage) {
    const fs::path menu = Site() / "frames" / "leftindex.html";
    const std::string dom = DumpDom(menu, "--window-size=1024,768");
    std::smatch m;
    // Asserted rather than expected, because the link's address in m is used right below.
    ASSERT_TRUE(std::regex_search(
        dom, m, std::regex(R"re(<a href="([^"]*)" target="right">Wykresy i bilanse</a>)re")))
        << dom;
    // The address is relative to the menu's own folder, frames, and is resolved from there.
    const fs::path index = menu.parent_path() / std::string(m[1]);
    ASSERT_TRUE(fs::is_regular_file(index)) << index;

    const std::string section = DumpDom(index, "--window-size=1024,768");
    EXPECT_TRUE(Holds(section, "<title>Rachowniki - Łucja Ćwik - Wykresy i bilanse</title>"))
        << section;
    const std::regex anchor(R"re(<li><a href="([^"]*)">([^<]*)</a>)re");
    std::vector<std::string> titles;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), anchor);
         it != std::sregex_iterator(); ++it) {
        titles.push_back((*it)[2]);
        EXPECT_TRUE(fs::is_regular_file(index.parent_path() / std::string((*it)[1]))) << (*it)[1];
    }
    // Comparing the whole list fixes the number and the order of the pages as well as their
    // titles.
    EXPECT_EQ(titles, (std::vector<std::string>{"Ranking w czasie", "Bilans z rywalami", "Sezony",
                                                "Forma i serie", "Według rankingu rywala",
                                                "Rozkład punktów"}));
}

// The fixture's names hold markup characters on purpose. They must come out escaped in the dumped
// DOM, which shows that the browser took them for text.
TEST_F(ExtrasInBrowser, PolishLettersAndEscapedNamesArriveAsText) {
    const std::string rivals = DumpDom(Site() / "extras" / "rywale.html", {});
    EXPECT_TRUE(Holds(rivals, ">Anna Źdźbło</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">Ewa Mróz</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">Bąk &amp; &lt;Syn&gt;</a>")) << rivals;
    EXPECT_TRUE(Holds(rivals, ">najwyższa porażka</button></th>")) << rivals;
    // Had the name been read as markup, the parser would have made an element of it, with its tag
    // name in lower case.
    EXPECT_FALSE(Holds(rivals, "<syn>")) << rivals;
    const std::string streaks = DumpDom(Site() / "extras" / "serie.html", {});
    EXPECT_TRUE(Holds(streaks, ">Liga &lt;Łódź&gt; &amp; Co</td>")) << streaks;
    EXPECT_TRUE(Holds(streaks, ">Puchar Śląska</td>")) << streaks;
    // The rivals of the last games link to their pages.
    EXPECT_TRUE(Holds(streaks, "<a href=\"../players/AnnaZdzblo.html\">Anna Źdźbło</a>"))
        << streaks;
}

// The page's width, the chart text's smallest size, labels over one another, the menu's height.
constexpr std::string_view kLayoutScript =
    "var root = document.documentElement;\n"
    "out.push('view ' + innerWidth);\n"
    "out.push('fits ' + (root.scrollWidth <= root.clientWidth));\n"
    "var smallest = 1000, texts = 0, overlaps = 0;\n"
    "document.querySelectorAll('svg.chart').forEach(function (svg) {\n"
    "  var box = svg.getBoundingClientRect(); if (box.width === 0) return;\n"
    "  var scale = box.width / svg.viewBox.baseVal.width, boxes = [];\n"
    "  svg.querySelectorAll('text').forEach(function (t) {\n"
    "    texts++;\n"
    "    smallest = Math.min(smallest, parseFloat(getComputedStyle(t).fontSize) * scale);\n"
    "    var r = t.getBoundingClientRect();\n"
    "    boxes.forEach(function (o) {\n"
    "      if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)\n"
    "        overlaps++; });\n"
    "    boxes.push(r);\n"
    "  });\n"
    "});\n"
    "out.push('charts ' + (texts > 0) + ' ' + (texts === 0 || smallest >= 12) + ' ' + overlaps);\n"
    "var nav = document.querySelector('nav');\n"
    "out.push('menu ' + (nav ? Math.round(nav.getBoundingClientRect().height) : 0));\n";

TEST_F(ExtrasInBrowser, EveryPageFitsAPhoneAndTheFrameSetWithReadableCharts) {
    std::vector<std::string> pages = {"extras/index.html"};
    for (const ExtrasPageName& name : kExtrasPages)
        pages.push_back("extras/" + std::string(name.file));
    for (const View view : {View::phone, View::frameSet}) {
        // The height on the first page of a view is the measure for the others; it starts afresh
        // for each view, as the menu may wrap differently at another width.
        std::string menu;
        for (const std::string& page : pages) {
            SCOPED_TRACE(page + (view == View::phone ? " at 390 px" : " in the frame set"));
            // The script judges text as drawn, not as declared: it multiplies the font size by the
            // chart's drawn width over its viewBox width. A 16 px font in a box 600 wide, drawn
            // 450 px wide, counts as 12 px and just passes. Charts of no width are hidden and
            // skipped.
            const std::string probe = Probe("strona/" + page, std::string(kLayoutScript), view);
            std::smatch m;
            // The groups in order: viewport width, whether the page fits, whether there is chart
            // text, whether it is large enough, the number of overlaps, the menu's height. The
            // tests below rely on these positions.
            ASSERT_TRUE(std::regex_match(
                probe, m,
                std::regex("view ([0-9]+)\nfits (true|false)\ncharts (true|false) (true|false) "
                           "([0-9]+)\nmenu ([0-9]+)")))
                << probe;
            if (view == View::phone) {
                EXPECT_EQ(m[1], "390");
            } else {
                // The right frame gets 80% of 1,366 px, about 1,093, less borders and a possible
                // scroll bar, so a lower bound is tested instead of an exact width.
                EXPECT_GT(std::stoi(m[1]), 1000) << "the right frame of 1,366 px";
            }
            EXPECT_EQ(m[2], "true") << "wider than the viewport";
            // These two pages must have chart text and the others none. Without this check a chart
            // that vanished would pass, since the script reports the size as fine when it finds no
            // text.
            const bool charted = page == "extras/ranking.html" || page == "extras/punkty.html";
            EXPECT_EQ(m[3], charted ? "true" : "false");
            EXPECT_EQ(m[4], "true") << "chart text below 12 px";
            EXPECT_EQ(m[5], "0") << "chart labels over one another";
            if (menu.empty()) menu = m[6];
            EXPECT_EQ(m[6], menu) << "the menu's height changes";
            // The script gives 0 for a page without a nav element, and equal zeros would satisfy
            // the comparison above.
            EXPECT_NE(m[6], "0");
        }
    }
    const std::string club = Probe("klub/index.html", std::string(kLayoutScript), View::phone);
    // The 19 characters are the first two lines with their line breaks, 9 and 10 of them. The club
    // page is held to the width alone here, not to the chart and menu lines.
    EXPECT_EQ(club.substr(0, 19), "view 390\nfits true\n") << club;
}

TEST_F(ExtrasInBrowser, HeadingsAreButtonsThatSortFromTheKeyboardAndAgainReverse) {
    // Reads the names in row order after each step: as generated, after one click on column 9,
    // after a second, and after a click on the names' heading. Column 9 must lose its aria-sort at
    // the last step, which string joining shows as "null".
    const std::string script =
        "var table = document.getElementById('rivals');\n"
        "var names = function () { return Array.prototype.map.call(table.tBodies[0].rows,\n"
        "  function (r) { return r.cells[0].textContent; }).join('|'); };\n"
        "out.push(names());\n"
        "var heads = table.tHead.rows[0].cells, button = heads[9].querySelector('button');\n"
        // A button of its own type: in the tab order, Enter and Space press it.
        "out.push(button.tagName === 'BUTTON' && button.type === 'button' && button.tabIndex === "
        "0);\n"
        "button.click(); out.push(names() + ' ' + heads[9].getAttribute('aria-sort'));\n"
        "button.click(); out.push(names() + ' ' + heads[9].getAttribute('aria-sort'));\n"
        "heads[0].querySelector('button').click();\n"  // names in the site's order
        "out.push(names() + ' ' + heads[9].getAttribute('aria-sort'));\n";
    // The second click gives the exact reverse of the first.
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::phone),
              "Anna Źdźbło|Jan Kot|Ewa Mróz|Bąk &amp; &lt;Syn&gt;\n"
              "true\n"
              "Jan Kot|Ewa Mróz|Bąk &amp; &lt;Syn&gt;|Anna Źdźbło ascending\n"
              "Anna Źdźbło|Bąk &amp; &lt;Syn&gt;|Ewa Mróz|Jan Kot descending\n"
              "Jan Kot|Ewa Mróz|Anna Źdźbło|Bąk &amp; &lt;Syn&gt; null");
}

TEST_F(ExtrasInBrowser, TheFilterNarrowsTheRivalsByNameAndGames) {
    // A row counts as visible when it is not marked hidden and also takes up height, so one folded
    // away by a style would not count. Setting a value from a script fires no event, hence the
    // input events sent by hand.
    const std::string script =
        "var visible = function () { return Array.prototype.filter.call(\n"
        "  document.getElementById('rivals').tBodies[0].rows, function (r) {\n"
        "    return !r.hidden && r.getBoundingClientRect().height > 0; }).map(function (r) {\n"
        "    return r.cells[0].textContent; }).join('|'); };\n"
        "var name = document.getElementById('rivals-name'), least = "
        "document.getElementById('rivals-games');\n"
        "out.push(!document.querySelector('form.filter').hidden);\n"
        "out.push(visible());\n"
        "name.value = 'AN'; name.dispatchEvent(new Event('input', {bubbles: true}));\n"
        "out.push(visible() + ' ' + document.getElementById('rivals-count').textContent);\n"
        "name.value = ''; least.value = '2';\n"
        "least.dispatchEvent(new Event('input', {bubbles: true}));\n"
        "out.push(visible());\n";
    // "AN" is found inside words and in either case, so it keeps both Anna and Jan, 2 of 4 rows.
    // With the name emptied and at least 2 games asked for, Anna alone remains.
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::phone),
              "true\n"
              "Anna Źdźbło|Jan Kot|Ewa Mróz|Bąk &amp; &lt;Syn&gt;\n"
              "Anna Źdźbło|Jan Kot widocznych: 2 z 4\n"
              "Anna Źdźbło");
}

TEST_F(ExtrasInBrowser, TheFilterIgnoresCaseAndPolishDiacritics) {
    // Each case pairs a typed text with the rows it must leave. The last one joins words of two
    // different rivals; no single name holds both, so nothing may be shown.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"zdzblo", "Anna Źdźbło"},  // ł as l
        {"ŹDŹBŁO", "Anna Źdźbło"}, {"bak", "Bąk &amp; &lt;Syn&gt;"},
        {"mroz", "Ewa Mróz"},      {"Mróz", "Ewa Mróz"},
        {"mróz kot", ""},
    };
    std::string script =
        "var name = document.getElementById('rivals-name');\n"
        "var visible = function () { return Array.prototype.filter.call(\n"
        "  document.getElementById('rivals').tBodies[0].rows, function (r) { return !r.hidden; })\n"
        "  .map(function (r) { return r.cells[0].textContent; }).join('|'); };\n";
    std::string expected;
    // The script and the expected text grow together, one line for each case, so a single browser
    // run covers them all.
    for (const auto& c : cases) {
        script += "name.value = '" + std::string(c.typed) +
                  "'; name.dispatchEvent(new Event('input', {bubbles: true}));\n"
                  "out.push(visible());\n";
        // The line break is left out while the text is still empty, which works because the first
        // case shows a name. A first case that shows nothing would lose its break and shift the
        // lines.
        expected += std::string(expected.empty() ? "" : "\n") + c.shown;
    }
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::phone), expected);
}

// Here the filter is tried on the club's table, together with its counter. "zak" must find Żak and
// "LOS" must find Łoś, so ż, ś and the barred ł all count as their plain letters.
TEST_F(ExtrasInBrowser, TheClubsFilterFindsMembersWithoutCaseAndDiacritics) {
    const std::string script =
        "var name = document.getElementById('club-name');\n"
        "var shown = function (typed) {\n"
        "  name.value = typed; name.dispatchEvent(new Event('input', {bubbles: true}));\n"
        "  return Array.prototype.filter.call(document.getElementById('club').tBodies[0].rows,\n"
        "    function (r) { return !r.hidden; }).map(function (r) {\n"
        "      return r.cells[0].textContent; }).join('|') + ' ' +\n"
        "    document.getElementById('club-count').textContent;\n"
        "};\n"
        "out.push(shown('zak')); out.push(shown('LOS')); out.push(shown('adam'));\n";
    // Zając comes before Bąk, as in the generated order: filtering hides rows and does not sort
    // them.
    EXPECT_EQ(Probe("polski/klub/index.html", script, View::phone),
              "Jan Żak widocznych: 1 z 9\nAnna Łoś widocznych: 1 z 9\n"
              "Adam Zając|Adam Bąk widocznych: 2 z 9");
}

TEST_F(ExtrasInBrowser, TheClubSortsItsMembersByNameWithPolishLettersInPlace) {
    // Clicks the heading of the names twice and reads all nine rows after each click. The second
    // list must be the first one backwards.
    const std::string script =
        "var table = document.getElementById('club');\n"
        "var names = function () { return Array.prototype.map.call(table.tBodies[0].rows,\n"
        "  function (r) { return r.cells[0].textContent; }).join('|'); };\n"
        "var button = table.tHead.rows[0].cells[0].querySelector('button');\n"
        "button.click(); out.push(names());\n"
        "button.click(); out.push(names());\n";
    // By surname, as the site's opponent index: ą after a, ł after l, ś after s, ż after z.
    EXPECT_EQ(Probe("polski/klub/index.html", script, View::frameSet),
              "Adam Bąk|Olek Bzik|Łucja Lis|Anna Łoś|Piotr Sowa|Ewa Śliwa|Iga Tarka|Adam "
              "Zając|Jan Żak\n"
              "Jan Żak|Adam Zając|Iga Tarka|Ewa Śliwa|Piotr Sowa|Anna Łoś|Łucja Lis|Olek "
              "Bzik|Adam Bąk");
}

// Headings whose alignment differs from their column's cells, as "table column: heading".
constexpr std::string_view kAlignmentScript =
    "var wrong = [];\n"
    "document.querySelectorAll('table').forEach(function (table) {\n"
    "  var row = table.tBodies[0] && table.tBodies[0].rows[0];\n"
    "  if (!row || !table.tHead) return;\n"
    "  Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, i) {\n"
    // A wrapped heading aligns as its button does.
    "    var h = th.querySelector('button') || th;\n"
    "    var a = getComputedStyle(h).textAlign, b = getComputedStyle(row.cells[i]).textAlign;\n"
    "    if (a !== b) wrong.push(table.id + ' ' + i + ': ' + th.textContent);\n"
    "  });\n"
    "});\n"
    "out.push(wrong.join(', '));\n";

TEST_F(ExtrasInBrowser, HeadingsFollowTheAlignmentOfTheirColumns) {
    for (const std::string& page : EveryPage()) {
        SCOPED_TRACE(page);
        // The script lists the headings that differ, so an empty text means that none does. It
        // compares each heading with the cell below it in the first body row and skips tables
        // without a head or without rows.
        EXPECT_EQ(Probe(page, std::string(kAlignmentScript), View::frameSet), "");
    }
}

// Boxes that scroll sideways: how many, and those a keyboard cannot reach or that have no name.
constexpr std::string_view kScrollScript =
    "var scrolling = 0, unreachable = [];\n"
    "document.querySelectorAll('body *').forEach(function (e) {\n"
    "  var o = getComputedStyle(e).overflowX;\n"
    "  if ((o !== 'auto' && o !== 'scroll') || e.scrollWidth <= e.clientWidth) return;\n"
    "  scrolling++;\n"
    "  if (e.tabIndex < 0 || !e.getAttribute('aria-label')) unreachable.push(e.className);\n"
    "});\n"
    "out.push(scrolling + ' ' + unreachable.join(','));\n";

TEST_F(ExtrasInBrowser, EveryBoxThatScrollsOnAPhoneIsReachableByKeyboardUnderAName) {
    for (const std::string& page : EveryPage()) {
        SCOPED_TRACE(page);
        const std::string probe = Probe(page, std::string(kScrollScript), View::phone);
        // The probe is a count, a space and the class names of the boxes at fault. "1 " passes,
        // while "1 scroll" would fail and name the box.
        EXPECT_TRUE(std::regex_match(probe, std::regex("[0-9]+ "))) << probe;
        // The runs' table is wider than a phone.
        if (page == "strona/extras/serie.html") {
            // Makes sure the check has something to find: at least one box on this page really
            // scrolls at 390 px, so the pattern above is not met by a count of zero alone.
            EXPECT_NE(probe, "0 ");
        }
    }
}

// The strip colours its letters by result, so every combination has to be readable. The ratio runs
// from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05); the script asks for
// at least 4.5.
TEST_F(ExtrasInBrowser, TheFormStripsLettersStandOutFromTheirColours) {
    // The lowest contrast of a letter with its background, WCAG's formula.
    const std::string script =
        "var lum = function (c) { var v = c.match(/[0-9.]+/g).slice(0, 3).map(function (x) {\n"
        "  x = x / 255; return x <= 0.04045 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });\n"
        "  return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };\n"
        "var lowest = 100, letters = '';\n"
        "document.querySelectorAll('#form li').forEach(function (li) {\n"
        "  var s = getComputedStyle(li), a = lum(s.color), b = lum(s.backgroundColor);\n"
        "  lowest = Math.min(lowest, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05));\n"
        "  if (letters.indexOf(li.className) < 0) letters += li.className;\n"
        "});\n"
        "out.push(letters + ' ' + (lowest >= 4.5) + ' ' + lowest.toFixed(2));\n";
    // The script collects each class name once, in the order met, so eight games come down to
    // three letters. The lowest ratio follows them in the output and is left unmatched, for the
    // message of a failing test.
    const std::string probe = Probe("strona/extras/serie.html", script, View::phone);
    // The fixture's last games: a draw, four wins, three losses.
    EXPECT_TRUE(probe.starts_with("RWP true ")) << probe;
}

TEST_F(ExtrasInBrowser, OnAPhoneTheSecondaryColumnsFoldUntilAskedFor) {
    // Counts the headings that take up width, before and after a click on the control that unfolds
    // the columns. A folded column stays in the DOM with no width, so counting elements would not
    // notice it.
    const std::string script =
        "var shown = function (id) { return Array.prototype.filter.call(\n"
        "  document.querySelectorAll('#' + id + ' thead th'), function (th) {\n"
        "    return th.getBoundingClientRect().width > 0; }).length; };\n"
        "out.push(shown('rivals'));\n"
        "document.getElementById('all-rivals').click();\n"
        "out.push(shown('rivals'));\n";
    // On the phone 8 of the 16 columns show until asked for. In the wider frame all 16 show from
    // the start and the click changes nothing.
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::phone), "8\n16");
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::frameSet), "16\n16");
    // The club's table behaves the same under other ids, so the script is reused with the ids
    // replaced. The inner loop searches again from the place just replaced; it ends because
    // neither new text contains the old one.
    std::string club = script;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"'rivals'", "'club'"}, {"all-rivals", "all-club"}})
        for (std::size_t at = 0; (at = club.find(from, at)) != std::string::npos;)
            club.replace(at, from.size(), to);
    EXPECT_EQ(Probe("polski/klub/index.html", club, View::phone), "4\n6");
}

TEST_F(ExtrasInBrowser, ATapOnAPointShowsItsValueUnderTheChart) {
    // The page carries more than one drawing of a chart and shows the one that suits the width, so
    // the script takes those with a width and reports how many there are and the first one's id.
    // The click carries the point's centre as its position, as a real tap would.
    const std::string script =
        "var shown = Array.prototype.filter.call(document.querySelectorAll('svg.chart'),\n"
        "  function (s) { return s.getBoundingClientRect().width > 0; });\n"
        "out.push(shown.length + ' ' + shown[0].id);\n"
        "var point = shown[0].querySelector('circle.s1'), r = point.getBoundingClientRect();\n"
        "point.dispatchEvent(new MouseEvent('click', {bubbles: true,\n"
        "  clientX: r.left + r.width / 2, clientY: r.top + r.height / 2}));\n"
        "out.push(document.querySelector('.readout').textContent);\n";
    // Exactly one chart is visible on the phone, the narrow one. The readout joins the
    // tournament's name, its date and the value.
    EXPECT_EQ(Probe("strona/extras/ranking.html", script, View::phone),
              "1 ranking-narrow-chart\nPuchar Śląska, 30.12.2023: 130");
}

// A tap at (x, y) px from a point's centre, as a finger gives it: on whatever lies there.
constexpr std::string_view kTapScript =
    "var svg = Array.prototype.filter.call(document.querySelectorAll('svg.chart'),\n"
    "  function (s) { return s.getBoundingClientRect().width > 0; })[0];\n"
    "var out_ = document.querySelector('.readout');\n"
    "var centre = function (e) { var r = e.getBoundingClientRect();\n"
    "  return [r.left + r.width / 2, r.top + r.height / 2]; };\n"
    "var tap = function (x, y) {\n"
    "  out_.textContent = 'nothing';\n"
    "  var at = document.elementFromPoint(x, y) || svg;\n"
    "  at.dispatchEvent(new MouseEvent('click', {bubbles: true, clientX: x, clientY: y}));\n"
    "  return out_.textContent;\n"
    "};\n"
    "var title = function (e) { return e.querySelector('title').textContent; };\n";

// Works through tap(), which writes "nothing" into the readout before each click. A click that no
// handler answers therefore leaves that word, while a tap out of reach must leave the readout
// empty. The last point has no successor and is tried towards the one before it.
TEST_F(ExtrasInBrowser, ATapShowsTheNearestPointWithinAFingersReachAndNoFartherOne) {
    // Every dot and square of the rating chart: tapped on its centre and 5 px off towards its
    // neighbour in the drawing, it shows its own value; 30 px clear of every point, nothing.
    const std::string script =
        std::string(kTapScript) +
        "var points = Array.prototype.slice.call(svg.querySelectorAll('circle.s1, rect.s2'));\n"
        "var wrong = [];\n"
        "points.forEach(function (p, i) {\n"
        "  var c = centre(p), n = centre(points[i + 1 < points.length ? i + 1 : i - 1]);\n"
        "  var dx = n[0] - c[0], dy = n[1] - c[1], d = Math.hypot(dx, dy) || 1;\n"
        "  if (tap(c[0], c[1]) !== title(p)) wrong.push('on ' + title(p));\n"
        "  if (d > 10 && tap(c[0] + 5 * dx / d, c[1] + 5 * dy / d) !== title(p))\n"
        "    wrong.push('beside ' + title(p));\n"
        "});\n"
        "out.push(points.length + ' ' + wrong.join(', '));\n"
        // Below the lowest point, 30 px clear of all of them, still inside the chart.
        "var low = points.reduce(function (a, p) { return Math.max(a,\n"
        "  p.getBoundingClientRect().bottom); }, 0), box = svg.getBoundingClientRect();\n"
        "out.push(low + 30 < box.bottom ? tap(box.left + box.width / 2, low + 30) : 'no room');\n";
    // The same distances are tried in both views, because the drawing's scale differs while a
    // finger's reach in px does not. Points 10 px apart or less are tried on their centre alone:
    // with 8 px between them, 5 px off would already lie nearer to the neighbour.
    for (const View view : {View::phone, View::frameSet}) {
        SCOPED_TRACE(view == View::phone ? "at 390 px" : "in the frame set");
        // Three ratings and three tournament rankings.
        EXPECT_EQ(Probe("strona/extras/ranking.html", script, view), "6 \n");
    }
}

TEST_F(ExtrasInBrowser, ButtonsLinksAndFilterBoxesAreAFingersSizeOnAPhone) {
    // Elements without height are hidden and left out. Whatever is lower than 24 px is listed with
    // its tag, text and height, so the comparison with an empty text names the culprit.
    const std::string script =
        "var small = [];\n"
        "document.querySelectorAll('nav a, th button, form.filter input').forEach(function (e) "
        "{\n"
        "  var h = e.getBoundingClientRect().height;\n"
        "  if (h > 0 && h < 24) small.push(e.tagName + ' ' + e.textContent + ' ' + h);\n"
        "});\n"
        "out.push(small.join(', '));\n";
    EXPECT_EQ(Probe("strona/extras/rywale.html", script, View::phone), "");
    EXPECT_EQ(Probe("klub/index.html", script, View::phone), "");
}

// The words of a page's column headings, as a reader finds them on paper.
std::vector<std::string> HeadingWords(const std::string& html) {
    // "[^]" matches line breaks too, which '.' does not, and "*?" stops at the first </th>, so
    // that each heading is a match of its own.
    static const std::regex heading("<th[^>]*>([^]*?)</th>"), tag("<[^>]*>"), space("\\s+");
    std::vector<std::string> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), heading);
         it != std::sregex_iterator(); ++it) {
        // Tags turn into a space rather than nothing, so that words parted by a tag alone do not
        // run together.
        const std::string text = std::regex_replace(std::string((*it)[1]), tag, " ");
        // The -1 asks for the pieces between the spaces. A heading that began with a tag now
        // begins with a space, which yields an empty first piece; the length test drops it.
        for (auto w = std::sregex_token_iterator(text.begin(), text.end(), space, -1);
             w != std::sregex_token_iterator(); ++w)
            if (w->length() > 0) words.push_back(*w);
    }
    return words;
}

// Prints every page to a PDF and looks for each word of its column headings there, together with
// the word's position on the sheet.
TEST_F(ExtrasInBrowser, PrintingKeepsEveryColumnOnPaperInLandscape) {
    for (const std::string& page : EveryPage()) {
        SCOPED_TRACE(page);
        const rach::testing::PrintedPage printed = rach::testing::PrintToPdf(work_ / page, work_);
        ASSERT_EQ(printed.problem, "");
        EXPECT_GT(printed.width, printed.height) << "landscape";
        // Every heading's every word is on a sheet, whole, inside its edges; a column cut off
        // at the edge leaves its heading out of the PDF.
        std::string html = ReadBytes(work_ / page);
        // Turns escaped characters back, as the PDF holds the characters themselves. "&amp;" goes
        // last: done first, it would turn "&amp;lt;" into "&lt;" and the next step into "<".
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            for (std::size_t at = 0; (at = html.find(from, at)) != std::string::npos;)
                html.replace(at, from.size(), to);
        const std::vector<std::string> words = HeadingWords(html);
        std::vector<std::string> missing;
        for (const std::string& word : words) {
            // The text must be equal, so a word broken or cut short in print does not count as
            // found. Left and right edges are tested, since columns get lost sideways.
            const bool found =
                std::any_of(printed.words.begin(), printed.words.end(), [&](const auto& w) {
                    return w.text == word && w.left >= 0 && w.right <= printed.width;
                });
            if (!found) missing.push_back(word);
        }
        EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
        // The counts here and below guard the test itself: if no headings were recognised, the
        // list of missing words would be empty and every page would pass.
        if (page == "strona/extras/rywale.html") {
            EXPECT_EQ(words.size(), 23u) << "the 16 headings of the rivals' balance";
        }
        if (page == "szeroki/klub/index.html") {
            EXPECT_GT(words.size(), 80u) << "the 40 names over the cross table";
        }
    }
}

TEST_F(ExtrasInBrowser, RivalsBeyondThePageComeWhenTheFilterIsUsedAndAreFound) {
    // Gathers the section's data directly, so that the expected number of rivals and the last name
    // come from the same player as the page.
    const SectionData data = GatherSection(many_);
    // With more rivals than the page and one added batch hold, the rows cannot all come in a
    // single step. Smaller test data would leave that path untried.
    ASSERT_GT(data.rivals.size(), kRowsInPage + kRowsAddedAtOnce);
    // The last rival is the hardest to find, as its row is the last one to be added. Its name is
    // converted because the probe script and the dumped DOM are UTF-8.
    const std::string last = Cp1250ToUtf8(data.rivals.back().name);
    // Notes the rows and the visible note first, then sends the focus event that makes the page
    // add the rest. The listener for "rows" is set up before that event, so it cannot miss the
    // answer. The rows collection is live, so its length grows with the table.
    const std::string script =
        "var table = document.getElementById('rivals'), rows = table.tBodies[0].rows;\n"
        "var note = document.getElementById('rivals-rest');\n"
        "var name = document.getElementById('rivals-name');\n"
        "out.push(rows.length + ' ' + !note.hidden);\n"
        "table.addEventListener('rows', function () {\n"
        "  name.value = '" +
        last +
        "';\n"
        "  name.dispatchEvent(new Event('input', {bubbles: true}));\n"
        "  var shown = Array.prototype.filter.call(rows, function (r) { return !r.hidden; })\n"
        "    .map(function (r) { return r.cells[0].textContent; });\n"
        "  out.push(rows.length + ' ' + note.hidden + ' ' + shown.indexOf('" +
        last +
        "'));\n"
        "  finish();\n"
        "});\n"
        "name.dispatchEvent(new FocusEvent('focusin', {bubbles: true}));\n";
    // Asynchronous, because the rows arrive after the script's last line has run; the listener
    // calls finish() once it has searched for the name.
    const std::string probe = Probe("wielu/extras/rywale.html", script, View::phone, true);
    const std::string all = std::to_string(data.rivals.size());
    // At first 500 rows and a visible note, afterwards every rival and a hidden note. The last
    // number is the name's place among the rows shown, which may be above 0 when the typed name
    // fits other rivals too.
    EXPECT_TRUE(std::regex_match(probe, std::regex("500 true\n" + all + " true [0-9]+"))) << probe;
    // indexOf gives -1 for a name that is not among the rows shown; this check says so in plain
    // words beside the failed pattern.
    EXPECT_EQ(probe.find(" -1"), std::string::npos) << "the last rival not found";
}

}  // namespace
}  // namespace rach::site
