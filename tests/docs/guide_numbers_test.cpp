// The guide's worked example of the tournament summary, against the pages generated from its
// games: the figure it states, and what it says a walkover counts in and what it does not.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/walkover.h"
#include "site/generators.h"
#include "site/record_tables.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// The scores the guide quotes, as games ready for the generator, and the average as text, so that
// the comparison covers its two decimals too.
struct GuideExample {
    std::vector<Game_> games;
    std::string average;  // "średnia zdobytych" as the guide writes it
};

// The markdown's line breaks and indents are one blank each, as the rendered page shows them.
std::string OneLine(const std::string& markdown) {
    return std::regex_replace(markdown, std::regex(R"(\s+)"), " ");
}

// Reads the example out of the guide's own sentence, so a changed guide is tested with its new
// numbers. If the sentence is not found the result has no games, which SetUp turns into a failure.
GuideExample ExampleOfTheGuide() {
    const std::string guide = OneLine(ReadBytes(RACHOWNIKI_GUIDE_SOURCE));
    // Matches a list such as "350:300, 400:1 i 320:320": scores parted by commas, the last joined
    // by "i", hence at least two of them. The first group is the whole list, the second the
    // average with exactly two decimals.
    static const std::regex sentence(
        R"(z partiami ((?:\d+:\d+, )*\d+:\d+ i \d+:\d+) „średnia zdobytych” to (\d+\.\d\d))");
    std::smatch found;
    if (!std::regex_search(guide, found, sentence)) return {};
    GuideExample example{.games = {}, .average = found[2]};
    static const std::regex score(R"((\d+):(\d+))");
    // A named string, because the iterators of the loop below point into it and need it alive
    // until the loop ends.
    const std::string scores = found[1];
    // Rounds count from 1 in the order of the sentence. Every game has the same opponent, so one
    // opponent page holds them all.
    int round = 0;
    for (auto it = std::sregex_iterator(scores.begin(), scores.end(), score);
         it != std::sregex_iterator(); ++it)
        example.games.push_back(Game_{.opponent = "Ewa Iks",
                                      .round = ++round,
                                      .opponentRank = 100,
                                      .score = std::stoi((*it)[1]),
                                      .opponentScore = std::stoi((*it)[2])});
    return example;
}

// The texts of the cells of the first table row that holds text.
std::vector<std::string> CellsOfRowWith(const std::string& page, const std::string& text) {
    // Finds the text first and then goes back to the "<tr>" before it, so the row is the one
    // around the text. When the text is itself "<tr>", the row starts right there.
    const std::size_t at = page.find(text);
    if (at == std::string::npos) return {};
    const std::size_t begin = page.rfind("<tr>", at);
    const std::string row = page.substr(begin, page.find("</tr>", at) - begin);
    // Only centred cells holding plain text match. A cell with a link or other markup inside is
    // skipped, so the indexes the tests use count matched cells and not the table's columns.
    static const std::regex cell(R"(align="center">([^<]*)</td>)");
    std::vector<std::string> cells;
    for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator();
         ++it)
        cells.push_back((*it)[1]);
    return cells;
}

// Generates a whole site for one player whose only tournament consists of the guide's games. The
// tests then read the finished pages and compare them with the guide's figures or with sums made
// from the same games.
class GuideExampleSite : public ::testing::Test {
protected:
    void SetUp() override {
        example_ = ExampleOfTheGuide();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // example that was not found.
        ASSERT_GE(example_.games.size(), 2u) << "the guide's example of the summary's average";
        Tour_ tour;
        tour.name = "Puchar Jesieni";
        tour.date = 45356;  // 5.03.2024
        tour.games.assign(example_.games.begin(), example_.games.end());
        player_.name = "Adam Zet";
        player_.directory = "adam";
        player_.tours.push_back(tour);
        site::GenerateSite(start_.path(), player_, testing::TestDates("pl_PL"),
                           testing::TestToday());
    }

    // The name is relative to the player's own directory, as in "stats/tours.html".
    std::string Page(const fs::path& name) const {
        return ReadBytes(start_.path() / player_.directory / name);
    }

    GuideExample example_;
    Player_ player_;
    testing::ScratchDirectory start_;
};

TEST_F(GuideExampleSite, TheSummaryAveragesEveryGameWalkoverIncludedAsTheGuideSays) {
    std::size_t walkovers = 0;
    // The bool adds 1 for each walkover and 0 for any other game.
    for (const Game_& game : example_.games) walkovers += IsWalkover(game);
    EXPECT_EQ(walkovers, 1u) << "the example shows what a walkover adds";
    const std::vector<std::string> row = CellsOfRowWith(Page("stats/tours.html"), "Puchar Jesieni");
    // Checked before row[2] and row[5] are read, since a changed table would shift the cells or
    // leave too few.
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[5], example_.average) << "średnia zdobytych";
    EXPECT_EQ(row[2], "4") << "the walkover is a win of the summary";
}

TEST_F(GuideExampleSite, TheOpponentsTallyAndTheRecordsLeaveTheWalkoverOut) {
    // Points are counted in halves to stay whole numbers: 2 for a win, 1 for a draw, 0 for a loss.
    std::int64_t halves = 0, opponentHalves = 0, scored = 0, conceded = 0;
    for (const Game_& game : example_.games) {
        if (IsWalkover(game)) continue;
        // When the game is not won, the comparison itself is the value: true adds 1 for a draw,
        // false adds 0 for a loss.
        halves += game.score > game.opponentScore ? 2 : game.score == game.opponentScore;
        opponentHalves += game.score < game.opponentScore ? 2 : game.score == game.opponentScore;
        scored += game.score;
        conceded += game.opponentScore;
    }
    // Turns halves back into points as the page writes them: 6 becomes "3" and 7 becomes "3.5".
    const auto points = [](std::int64_t h) {
        return std::to_string(h / 2) + (h % 2 != 0 ? ".5" : "");
    };
    std::string opponent;
    // With a single opponent the directory holds one page besides the index, so it does not matter
    // that the loop would keep the last one read.
    for (const auto& entry : fs::directory_iterator(start_.path() / "adam" / "players"))
        if (entry.path().filename() != "index.html") opponent = ReadBytes(entry.path());
    // The walkover is still shown on the page, only the sums leave it out.
    EXPECT_NE(opponent.find("WALKOWER 400:1"), std::string::npos);
    // The last row's tally and small points: the games without the walkover.
    const std::vector<std::string> last =
        CellsOfRowWith(opponent.substr(opponent.rfind("<tr>")), "<tr>");
    // Keeps last.size() - 2 below from wrapping around when the row has fewer than two matched
    // cells.
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 2], points(halves) + ":" + points(opponentHalves));
    EXPECT_EQ(last.back(), std::to_string(scored) + ":" + std::to_string(conceded));

    for (const site::RecordKind& kind : site::kRecordKinds) {
        const std::string page = Page(fs::path("stats") / kind.page);
        // The angle brackets tie the search to a complete text between tags, so 400 as part of a
        // longer number or sentence does not count.
        EXPECT_EQ(page.find(">400:1<"), std::string::npos) << kind.page;
        EXPECT_EQ(page.find(">400<"), std::string::npos) << kind.page;
    }
}

}  // namespace
}  // namespace rach
