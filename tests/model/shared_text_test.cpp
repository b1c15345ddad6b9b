// The opponents' shared texts: values like std::string, one text per distinct name of a loaded
// file, and copies made and dropped on several threads at once.

#include "base/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "model/database.h"
#include "support/test_dates.h"

namespace rach {
namespace {

// The two ways to get an empty text, by default and from an empty std::string, must compare equal.
// Comparisons go by the bytes; SharesWith alone tells whether two values hold one and the same
// text.
TEST(SharedText, CopiesAreValuesComparedByTheirBytes) {
    const SharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(empty, SharedText(std::string()));

    SharedText a = "Jan Kowalski z długim nazwiskiem";
    SharedText b = a;
    EXPECT_TRUE(b.SharesWith(a));
    // Assigning to a copy gives that copy another text and leaves the source as it was.
    b = "Ewa";
    EXPECT_EQ(a, "Jan Kowalski z długim nazwiskiem");
    EXPECT_EQ(b, std::string("Ewa"));
    EXPECT_EQ(b, std::string_view("Ewa"));
    EXPECT_NE(a, b);
    // The order is that of the bytes: "Ewa" comes before "Jan" because 'E' (0x45) is less than 'J'
    // (0x4A).
    EXPECT_LT(b, a);
    // Equal bytes, separate texts: still equal, and equal in a hashed set.
    const SharedText c(std::string(a.str()));
    EXPECT_FALSE(c.SharesWith(a));
    EXPECT_EQ(c, a);
    // This needs a hash computed from the bytes. One computed from the text's address would put a
    // and c, which are equal but separate, into the set as two elements.
    EXPECT_EQ(std::unordered_set<SharedText>({a, c}).size(), 1u);
    EXPECT_EQ(a + "!", "Jan Kowalski z długim nazwiskiem!");
    EXPECT_EQ("[" + b, "[Ewa");

    // After the move nothing is assumed about the value of a; it is assigned again below before it
    // is next read.
    SharedText moved = std::move(a);
    EXPECT_EQ(moved, c);
    a = moved;  // a moved-from text takes a new value
    EXPECT_EQ(a, c);
    // Appending changes that copy alone.
    SharedText appended = a;
    appended += " II";
    EXPECT_EQ(appended, "Jan Kowalski z długim nazwiskiem II");
    EXPECT_EQ(a, c);
}

// Eight threads make 20000 copies each of one text, 160000 together, so taking and dropping a
// share must work without a lock held by the callers. Each thread has its own vector, which leaves
// the text as the one thing they share.
TEST(SharedText, CopiesComeAndGoOnSeveralThreadsAtOnce) {
    const SharedText text = "Przeciwnik wspólny wszystkim wątkom";
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&text] {
            std::vector<SharedText> copies;
            for (int i = 0; i < 20000; ++i) {
                copies.push_back(text);
                // The vector is emptied when it reaches 65 copies, so drops on one thread run
                // against copies on others throughout the loop. 307 such rounds use 19955 copies,
                // and the last 45 go when the thread's function ends.
                if (copies.size() > 64) copies.clear();
            }
        });
    // The joins must come before the end of the test: the threads hold a reference to the local
    // text, and destroying a std::thread that is still joinable ends the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(text, "Przeciwnik wspólny wszystkim wątkom");
}

TEST(SharedText, GamesOfALoadedFileShareEachOpponentsText) {
    // "2 2 A" gives Jan's two tournaments, then the two games and the name of the first. The four
    // numbers that close a game have no line end after them, so the next opponent, or the "2 B" of
    // the next tournament, follows on the same line.
    const std::string file =
        "Jan\r\njan\r\n2 2 A\r\n5.03.2024\r\n0 Anna Nowak-Kowalska\r\n1 100 2 1 "
        "Piotr Zieliński z Gdańska\r\n2 100 2 1 2 B\r\n6.03.2024\r\n0 "
        "Anna Nowak-Kowalska\r\n1 100 2 1 Piotr Zieliński z Gdańska\r\n2 100 2 1 ";
    // Not const, because one game is changed further down.
    Players players = ParseDatabase(file, rach::testing::TestDates("pl_PL"));
    ASSERT_EQ(players.size(), 1u);
    const Tours& tours = players.front().tours;
    ASSERT_EQ(tours.size(), 2u);
    const Game_& first = tours.front().games.front();
    const Game_& again = tours.back().games.front();
    EXPECT_EQ(first.opponent, "Anna Nowak-Kowalska");
    // The same name in two tournaments must come out of the load as one text, while the two names
    // within a tournament stay apart.
    EXPECT_TRUE(again.opponent.SharesWith(first.opponent));
    EXPECT_FALSE(first.opponent.SharesWith(tours.front().games.back().opponent));
    // A change to one game changes no other.
    players.front().tours.back().games.front().opponent = "Ktoś inny";
    // The name changed was the one in the second tournament; first still refers to the game in the
    // first tournament, whose text was shared until then.
    EXPECT_EQ(first.opponent, "Anna Nowak-Kowalska");
}

// Many players' tournaments bear the same names: one text each, apart from opponents' texts.
TEST(SharedText, TournamentsOfALoadedFileShareEachName) {
    const std::string file =
        "Jan\r\njan\r\n2 1 Puchar\r\n5.03.2024\r\n0 Puchar\r\n1 100 2 1 1 Liga\r\n"
        "6.03.2024\r\n0 Ewa\r\n1 100 2 1 Ola\r\nola\r\n1 1 Puchar\r\n7.03.2024\r\n0 Ewa\r\n"
        "1 100 2 1 ";
    const Players players = ParseDatabase(file, rach::testing::TestDates("pl_PL"));
    ASSERT_EQ(players.size(), 2u);
    const Tour_& first = players.front().tours.front();
    const Tour_& other = players.back().tours.front();
    EXPECT_EQ(first.name, "Puchar");
    // The two tournaments belong to different players, so names must be matched over the whole
    // load, not player by player.
    EXPECT_TRUE(other.name.SharesWith(first.name));
    EXPECT_FALSE(first.name.SharesWith(players.front().tours.back().name));
    EXPECT_EQ(first.games.front().opponent, "Puchar");
}

// Enough names for the table of one load to grow several times.
TEST(SharedText, EachOfThousandsOfNamesKeepsItsOwnText) {
    Players players(1);
    players.front().name = "Jan";
    players.front().directory = "jan";
    Tour_& tour = players.front().tours.emplace_back();
    tour.name = "Open";
    tour.date = EncodeDate(2024, 3, 5).value();
    // Two rounds over 3000 names make 6000 games, where game i and game 3000 + i bear the same
    // name. Each text here is built from its own string, so the sharing found after loading comes
    // from the parser.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i)
            tour.games.push_back(Game_{.opponent = "Gracz numer " + std::to_string(i), .round = i});
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Players loaded = ParseDatabase(FormatDatabase(players, dates), dates);
    // Sharing must not mix up names: the loaded players have to equal the written ones before the
    // texts are compared in pairs.
    ASSERT_EQ(loaded, players);
    const Games& games = loaded.front().tours.front().games;
    // The second iterator starts 3000 games ahead and ends the loop, so the first stays within the
    // first round.
    auto second = std::next(games.begin(), 3000);
    for (auto first = games.begin(); second != games.end(); ++first, ++second)
        ASSERT_TRUE(first->opponent.SharesWith(second->opponent)) << first->opponent;
}

}  // namespace
}  // namespace rach
