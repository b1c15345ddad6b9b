// Every page is written with CR LF line ends, the opponent pages (built with them in place) as
// much as the pages converted when written, also where a text of the data holds a line feed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/date_time.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/site_writer.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;

// A line feed not preceded by a carriage return, or npos.
std::size_t BareLineFeed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return i;
    return std::string::npos;
}

TEST(CrLfText, MakesEveryLineFeedCrLf) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    for (const Case& c : {Case{"", ""}, Case{"a", "a"}, Case{"\n", "\r\n"}, Case{"a\nb", "a\r\nb"},
                          Case{"a\n\nb\n", "a\r\n\r\nb\r\n"}, Case{"\r\n", "\r\r\n"}})
        EXPECT_EQ(CrLfText(c.text), c.expected) << c.text;
}

TEST(GeneratedPages, TextsWithLineFeedsGetCrLfInEveryPage) {
    const rach::testing::ScratchDirectory start("site-line-ends");
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player;
    player.name = "Gracz\nDrugi";
    player.directory = "site";
    Tour_& tour = player.tours.emplace_back();
    tour.name = "Turniej\nw dwu wierszach";
    tour.date = EncodeDate(2024, 5, 1).value();
    tour.rank = 120;
    for (int round = 1; round <= 3; ++round)
        tour.games.push_back(Game_{.opponent = "Jan\nNowak",
                                   .round = round,
                                   .opponentRank = 100,
                                   .score = round == 3 ? 400 : 300,
                                   .opponentScore = round == 3 ? 1 : 200});
    GenerateSite(start.path(), player, dates, EncodeDate(2024, 5, 2).value());

    std::size_t pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(start.path() / "site")) {
        if (!entry.is_regular_file()) continue;
        ++pages;
        const std::string bytes = rach::testing::ReadBytes(entry.path());
        EXPECT_EQ(BareLineFeed(bytes), std::string::npos) << entry.path();
    }
    EXPECT_GT(pages, 5u);
    const std::string page = rach::testing::ReadBytes(start.path() / "site/players/JanNowak.html");
    EXPECT_NE(page.find("<h2>Gracz\r\nDrugi - Jan\r\nNowak</h2>"), std::string::npos) << page;
    EXPECT_NE(page.find(">Turniej\r\nw dwu wierszach</td>"), std::string::npos) << page;
}

}  // namespace
}  // namespace rach::site
