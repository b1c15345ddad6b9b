// The generated site as a real browser reads it: headless Chromium loads the pages (declared
// ISO 8859-2) and dumps their DOM as UTF-8; the Polish letters must arrive as the right
// characters, names holding & and < must stay text, and every menu link must lead to a file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "model/database.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "support/chromium.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;

const fs::path kFixture = rach::testing::Fixtures("site/stats") / "golden" / "stat.dat";

// The fixture site, generated once, and Chromium to read it.
class SiteInBrowser : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one generated site. The
    // scratch directory comes first because the generator writes into it, and the site is made for
    // the first player of the fixture database.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchDirectory>("browser");
        work_ = scratch_->path();
        const RegionalDates dates = rach::testing::TestDates("pl_PL");
        const Players players = ParseDatabase(ReadBytes(kFixture), dates);
        GenerateSite(work_.string(), players.front(), dates, 45356);  // 5.03.2024
    }
    // Lets the scratch directory go when the suite ends instead of leaving it to the destruction
    // of statics at program exit.
    static void TearDownTestSuite() { scratch_.reset(); }

    static fs::path Site() { return work_ / "stas"; }

    // The DOM of the page after Chromium has loaded it, as UTF-8 HTML.
    static std::string DumpDom(const fs::path& page) {
        const rach::testing::DomDump result = rach::testing::DumpDom(page, work_);
        // A browser problem is recorded without stopping, since a fatal assertion cannot be used
        // in a function that returns a value. The caller still gets whatever DOM there is.
        if (!result.problem.empty()) ADD_FAILURE() << result.problem;
        return result.dom;
    }

    // Both fields hold the text as serialised, so an ampersand in a name is still &amp; here and
    // the tests compare with that form.
    struct Link {
        std::string href;
        std::string text;
    };
    // Finds anchors whose first attribute is href and whose content is plain text; one with an
    // element inside it is passed over. The links come in document order, which the tests that
    // index into the list rely on.
    static std::vector<Link> Links(const std::string& dom) {
        // The delimiter re is needed because the pattern itself contains a parenthesis followed by
        // a quote, which would end a plain raw string.
        static const std::regex anchor(R"re(<a href="([^"]*)"[^>]*>([^<]*)</a>)re");
        std::vector<Link> links;
        for (auto it = std::sregex_iterator(dom.begin(), dom.end(), anchor);
             it != std::sregex_iterator(); ++it)
            links.push_back({(*it)[1], (*it)[2]});
        return links;
    }

    // Looks each href up from the folder of the page that holds it, as a browser would. The checks
    // are not fatal, so one run reports all the broken links.
    static void ExpectEveryLinkLeadsToAFile(const fs::path& menu, const std::vector<Link>& links) {
        for (const Link& link : links) {
            EXPECT_TRUE(fs::is_regular_file(menu.parent_path() / link.href))
                << menu << " links to " << link.href << " (" << link.text << "), which is missing";
        }
    }

    static bool Holds(const std::string& dom, const std::string& text) {
        return dom.find(text) != std::string::npos;
    }

    static inline std::unique_ptr<ScratchDirectory> scratch_;
    static inline fs::path work_;
};

TEST_F(SiteInBrowser, InformationPageShowsPolishLettersAndTournamentNamesAsText) {
    const std::string dom = DumpDom(Site() / "frames" / "info.html");
    EXPECT_TRUE(Holds(dom, "Rachowniki dla gracza: Staś Źdźbło")) << dom;
    EXPECT_TRUE(Holds(dom, "Obejmują turnieje:")) << dom;
    EXPECT_TRUE(Holds(dom, "Mistrzostwa Śląska (5.03.2024)")) << dom;
    EXPECT_TRUE(Holds(dom, "Liga Ąą (20.06.2024)")) << dom;
    // Serialised text: the < and & of the name are characters, not markup.
    EXPECT_TRUE(Holds(dom, "Puchar &lt;Łodzi&gt; &amp; Źródła (12.04.2024)")) << dom;
}

TEST_F(SiteInBrowser, OpponentIndexAndOpponentPageShowNamesAsText) {
    const fs::path index = Site() / "players" / "index.html";
    const std::string dom = DumpDom(index);
    const std::vector<Link> links = Links(dom);
    std::vector<std::string> texts;
    std::string bakPage;
    for (const Link& link : links) {
        texts.push_back(link.text);
        // The opponent's page is found through its label, so the test does not depend on how a
        // file name is made from such a name.
        if (link.text == "Bąk &amp; &lt;Syn&gt;") bakPage = link.href;
    }
    for (const char* name : {"Anna Śląska", "Bąk &amp; &lt;Syn&gt;", "Ewa Kot", "Jan Mróz",
                             "Józef Żółć", "Olek Wąs", "Powrót"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name << "\n" << dom;
    // Seven different labels were looked for above, so a count of seven also rules out duplicates
    // and extra links.
    EXPECT_EQ(links.size(), 7u) << dom;
    ExpectEveryLinkLeadsToAFile(index, links);

    // With an empty name the path below would be the folder itself, so the test stops here.
    ASSERT_FALSE(bakPage.empty()) << dom;
    const std::string page = DumpDom(index.parent_path() / bakPage);
    EXPECT_TRUE(Holds(page, "Bąk &amp; &lt;Syn&gt;")) << page;
    EXPECT_TRUE(Holds(page, "Staś Źdźbło")) << page;
    EXPECT_TRUE(Holds(page, "Mistrzostwa Śląska")) << page;
    EXPECT_TRUE(Holds(page, "Puchar &lt;Łodzi&gt; &amp; Źródła")) << page;
    // The HTML parser puts tag names in lower case, so an unescaped <Syn> would come back in the
    // DOM as <syn>.
    EXPECT_FALSE(Holds(page, "<syn>")) << page;
}

TEST_F(SiteInBrowser, RecordMenuLinksLeadToFilesAndLabelsArriveIntact) {
    const fs::path menu = Site() / "stats" / "index.html";
    const std::string dom = DumpDom(menu);
    const std::vector<Link> links = Links(dom);
    // Fatal, because the checks below index up to links[15], the last of sixteen.
    ASSERT_EQ(links.size(), 16u) << dom;
    EXPECT_EQ(links[0].text, "Podsumowanie turniejów");
    EXPECT_EQ(links[1].text, "Najwięcej małych punktów");
    EXPECT_EQ(links[3].text, "Największa suma punktów");
    EXPECT_EQ(links[14].text, "Najmniej małych przeciwnika i przegrana");
    EXPECT_EQ(links[15].text, "Powrót");
    EXPECT_TRUE(Holds(dom, "<title>Rachowniki - Staś Źdźbło</title>")) << dom;
    ExpectEveryLinkLeadsToAFile(menu, links);
}

TEST_F(SiteInBrowser, TournamentSummaryShowsHeaderNamesAndNumbers) {
    const std::string dom = DumpDom(Site() / "stats" / "tours.html");
    // The tags, and the > and < in the checks below, pin the text as the whole content of its
    // element, so a longer text holding the same words does not pass.
    EXPECT_TRUE(Holds(dom, "<h2>Podsumowanie turniejów</h2>")) << dom;
    EXPECT_TRUE(Holds(dom, ">średnia zdobytych<")) << dom;
    EXPECT_TRUE(Holds(dom, ">średnia straconych<")) << dom;
    EXPECT_TRUE(Holds(dom, ">Mistrzostwa Śląska<")) << dom;
    EXPECT_TRUE(Holds(dom, ">Puchar &lt;Łodzi&gt; &amp; Źródła<")) << dom;
    EXPECT_TRUE(Holds(dom, ">Liga Ąą<")) << dom;
    // The number is expected with a decimal point, although the dates are set up for pl_PL.
    EXPECT_TRUE(Holds(dom, ">274.43<")) << dom;
    EXPECT_FALSE(Holds(dom, "<łodzi>")) << dom;
}

}  // namespace
}  // namespace rach::site
