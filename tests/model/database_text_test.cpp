// A text is written as one line whatever its length: each line feed in it becomes a blank, at
// every place of short and long texts (the writer copies them eight bytes at a time).

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "model/database.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

TEST(FormatDatabase, EveryLineFeedOfATextOfAnyLengthIsABlank) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
            text[at] = '\n';
            Players players(1);
            players.front().name = "P";
            Tour_& tour = players.front().tours.emplace_back();
            tour.name = "T";
            tour.games.push_back(Game_{.opponent = text, .round = 1});
            std::string expected = text;
            expected[at] = ' ';
            const std::string bytes = FormatDatabase(players, dates);
            // After the tournament's rating (0) and its blank, before the round.
            EXPECT_NE(bytes.find("0 " + expected + "\r\n1 "), std::string::npos)
                << length << " " << at;
            const Players back = ParseDatabase(bytes, dates);
            ASSERT_EQ(back.size(), 1u);
            // Read back trimmed, as every field is.
            EXPECT_EQ(back.front().tours.front().games.front().opponent, Trim(expected))
                << length << " " << at;
        }
    }
}

}  // namespace
}  // namespace rach
