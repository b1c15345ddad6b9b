/*
 * These tests pin down how a listing's text becomes a ListingSection: which header belongs to a
 * separator, which lines are games, which are skipped and counted, and which end the section.
 * Fixture files go through ReadListing and inline texts through ReadListingBytes, and the results
 * are compared with games built by G. Further tests feed truncated, random and very large input,
 * where properties such as "a prefix of the games" stand in for exact results. The last test hands
 * sections to ApplySection, which puts their games into a tournament.
 */
#include "import/listing_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <list>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/file_io.h"
#include "support/fixtures.h"

namespace rach {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// Game_, not in the unnamed one below. The name is turned into UTF-8 to be readable in a failure
// message.
void PrintTo(const Game_& game, std::ostream* out) {
    *out << "{" << game.round << ", " << Cp1250ToUtf8(game.opponent) << ", " << game.opponentRank
         << ", " << game.score << ":" << game.opponentScore << "}";
}

namespace import {
namespace {

const std::string kFixtures = rach::testing::Fixtures("import").string() + "/";
const std::string kDashes(62, '-');
// Separator of the second form of section. In the inline cases its header starts with the name,
// without a number before it, and its ratings may have decimals.
const std::string kRule =
    "----- ----- ----------------------------------- ------- - --------- -----";

// Test texts are written in UTF-8; the listings and records hold Windows-1250.
std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8).value(); }

// The arguments follow the order of a game line, round first, while Game_ starts with the
// opponent; the designated initializers keep the three numbers from being swapped unnoticed.
Game_ G(std::int32_t round, std::string_view opponent, std::int32_t rank, std::int32_t score,
        std::int32_t opponentScore) {
    return Game_{.opponent = W(opponent),
                 .round = round,
                 .opponentRank = rank,
                 .score = score,
                 .opponentScore = opponentScore};
}

// EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in functions
// returning void. After a failed read the test goes on with whatever bytes holds.
std::string ReadFixture(const std::string& name) {
    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(kFixtures + name, bytes, error), ReadStatus::ok) << error;
    return bytes;
}

TEST(ListingReader, DashLineSectionOfThePlayer) {
    // The first section is another player's, the second's header differs in letter case, the
    // wanted one has its header across two empty lines, and a later one of the same player is
    // not read.
    const ListingSection section = ReadListing(kFixtures + "dash_line.txt", "Jan Kowalski");
    EXPECT_TRUE(section.found);
    EXPECT_EQ(section.rank, 145);
    // A long bye line gives no game, a three-word name is the one person, a score without a
    // colon leaves the opponent 0, rounds keep the file's order, and the short bye line ends
    // the section.
    EXPECT_EQ(section.games,
              (Games{G(1, "Łukasz Żółć", 133, 412, 288), G(3, "Kobik Gruszlak", 150, 400, 1),
                     G(1, "Adam Zet", 120, 280, 0), G(4, "Ola Ygrek", 101, 290, 310)}));
    // A letter where a number belongs, a number beyond 32 bits, a missing score token.
    EXPECT_EQ(section.skippedLines, 3u);
}

TEST(ListingReader, DashLineThreeWordNameInTheHeader) {
    const ListingSection section = ReadListing(kFixtures + "dash_line.txt", "Kobik Gruszlak");
    EXPECT_TRUE(section.found);
    EXPECT_EQ(section.rank, 150);
    // The same game as round 3 of Jan Kowalski's section, seen from the other side: 400:1 there is
    // 1:400 here, and each section's rank is the opponent's rank in the other.
    EXPECT_EQ(section.games, (Games{G(1, "Jan Kowalski", 145, 1, 400)}));
}

TEST(ListingReader, ColumnRuleSectionOfThePlayer) {
    // A header two lines above the rule is not the section's header; the wanted section is the
    // next one of the same name.
    const ListingSection section = ReadListing(kFixtures + "column_rule.txt", "Jan Kowalski");
    EXPECT_TRUE(section.found);
    EXPECT_EQ(section.rank, 146);  // 145.5
    // The short bye line is skipped, ratings are rounded half up (145.49, 145.5), the
    // opponent's score is the last token, "Gruszlak" is no special name here.
    EXPECT_EQ(section.games,
              (Games{G(1, "Łukasz Żółć", 145, 412, 288), G(3, "Ola Ygrek", 146, 300, 310),
                     G(4, "Gruszlak Kobik", 150, 400, 1), G(8, "Ewa Iks", 130, -5, 7)}));
    // A rating that is no number, one that is not finite, a missing opponent's score.
    EXPECT_EQ(section.skippedLines, 3u);
}

// Case, a doubled blank, a trailing blank and a shortened name each make a different name. The two
// "Gruszlak Kobik" forms fail although "Kobik Gruszlak" is found: a player is searched by the name
// the reader produces, not by the words in the file.
TEST(ListingReader, NamesMatchOnlyByteForByte) {
    const struct {
        const char* listing;
        const char* player;
        bool found;
    } cases[] = {
        {"dash_line.txt", "jan kowalski", true},  // its own section, with its own game
        {"dash_line.txt", "JAN KOWALSKI", false},
        {"dash_line.txt", "Jan  Kowalski", false},
        {"dash_line.txt", "Jan Kowalski ", false},
        {"dash_line.txt", "Jan", false},
        {"dash_line.txt", "Gruszlak Kobik Mateusz", false},
        {"dash_line.txt", "Gruszlak Kobik", false},
        {"dash_line.txt", "Nikt Taki", false},
        {"column_rule.txt", "jan kowalski", false},
        {"column_rule.txt", "Adam Zet", true},
    };
    for (const auto& c : cases) {
        const ListingSection section = ReadListing(kFixtures + c.listing, c.player);
        EXPECT_EQ(section.found, c.found) << c.listing << ": " << c.player;
        if (!c.found) {
            EXPECT_TRUE(section.games.empty());
        }
    }
    // Being found is not enough here, as the section of "Jan Kowalski" would be found too; the one
    // game shows that the lower-case name got its own section.
    EXPECT_EQ(ReadListing(kFixtures + "dash_line.txt", "jan kowalski").games,
              (Games{G(1, "Zła Wielkość", 100, 1, 1)}));
}

// One listing text and all that reading it for "Jan Kowalski" must give. Where found is false,
// rank is 0 and games is empty, since a failed search leaves the section at its defaults.
struct InlineCase {
    const char* what;
    std::string listing;
    bool found;
    std::int32_t rank;
    Games games;
    // Lines that looked like games but could not be used, including a last line without a line
    // feed. Bye lines and the line that ends the section are not counted.
    std::size_t skipped;
};

TEST(ListingReader, SectionBoundariesAndMalformedLines) {
    // The header and two empty lines, so that a separator appended directly stands three lines
    // below the header. Each dash-line case adds its own separator.
    const std::string head = "1 Jan Kowalski 145\n\n\n";
    // Unlike head, this already ends with the separator, so the game lines follow at once.
    const std::string columnHead = "Jan Kowalski 145.0\n\n\n" + kRule + "\n";
    // Round 1, two numbers the result does not use, the name, the opponent's rating, the result
    // letter and the score.
    const std::string game = "1 2 3 Ewa Iks 100 W 350:300\n";
    // Several cases come in pairs around a limit: 55 dashes separate and 54 do not; a bye line of
    // 15 bytes is passed over and one of 14 ends the section; under the column rule the limit is
    // 30 bytes. Scores are read as far as they are numbers, so "12ab:7x" gives 12 and 7, ":5"
    // gives 0 and 5. Under the column rule the opponent's score is the last token, so "350:30 300"
    // gives 300 and the number after the colon may even be beyond 32 bits. A rating of
    // 2147483647.5 rounds up to 2147483648, one too many for 32 bits.
    const InlineCase cases[] = {
        {"55 dashes",
         head + std::string(55, '-') + "\n" + game,
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"54 dashes", head + std::string(54, '-') + "\n" + game, false, 0, {}, 0},
        {"dashes then more",
         head + std::string(55, '-') + "+-+\n" + game,
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"dash line takes the dash-line header",
         "Jan Kowalski 145.0\n\n\n" + std::string(55, '-') + "\n1 2 Ewa Iks 100 W 350:300 300\n",
         false,
         0,
         {},
         0},
        {"header one line too close",
         "Turniej\n1 Jan Kowalski 145\n\n" + kDashes + "\n" + game,
         false,
         0,
         {},
         0},
        {"separator in the third line",
         "\n1 Jan Kowalski 145\n" + kDashes + "\n" + game,
         false,
         0,
         {},
         0},
        {"separator in the first line", kDashes + "\n" + game, false, 0, {}, 0},
        // Not read (it may be cut), but counted, so that the user hears of it.
        {"last line without a line feed",
         head + kDashes + "\n" + game + "2 2 3 Ola Ygrek 100 W 350:300",
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         1},
        {"separator at the end of the file", head + kDashes, true, 145, {}, 0},
        {"bye line of 15 is skipped",
         head + kDashes + "\n2 PAUZA 1 2 3 4\n" + game,
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"bye line of 14 ends", head + kDashes + "\n2 PAUZA 1 2 34\n" + game, true, 145, {}, 0},
        {"section without games", head + kDashes + "\n\n" + game, true, 145, {}, 0},
        {"CR LF line ends",
         "1 Jan Kowalski 145\r\n\r\n\r\n" + kDashes + "\r\n" +
             "1 2 3 Ewa Iks 100 W 350:300\r\n\r\n",
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"header word count",
         "1 Jan Maria Kowalski 145\n\n\n" + kDashes + "\n" + game,
         false,
         0,
         {},
         0},
        {"header rating beyond 32 bits",
         "1 Jan Kowalski 2147483648\n\n\n" + kDashes + "\n" + game,
         false,
         0,
         {},
         0},
        {"header without rating", "1 Jan Kowalski\n\n\n" + kDashes + "\n" + game, false, 0, {}, 0},
        {"negative rating",
         "1 Jan Kowalski -5\n\n\n" + kDashes + "\n" + game,
         true,
         -5,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"odd score tokens",
         head + kDashes +
             "\n1 2 3 Ewa Iks 100 W :5\n2 2 3 Ewa Iks 100 W 12ab:7x\n"
             "3 2 3 Ewa Iks 100 W 3:4:5\n4 2 3 Ewa Iks 100 W 99999999999:1\n"
             "5 2 3 Ewa Iks 100 W 1:-99999999999\n",
         true,
         145,
         {G(1, "Ewa Iks", 100, 0, 5), G(2, "Ewa Iks", 100, 12, 7), G(3, "Ewa Iks", 100, 3, 4)},
         2},
        // "%d" stops inside "140x"; the word not used is then "x" and the score token "W".
        {"number followed by letters",
         head + kDashes + "\n1 2 3 Ewa Iks 140x W 350:300\n",
         true,
         145,
         {G(1, "Ewa Iks", 140, 0, 0)},
         0},
        {"unused number beyond 32 bits",
         head + kDashes + "\n1 2 4294967296 Ewa Iks 100 W 1:2\n" + game,
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         1},
        {"bye without round number",
         head + kDashes + "\nx PAUZA 1 2 3 4 5 6\n" + game,
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         1},
        {"column rule: header rating rounded",
         "Jan Kowalski 145.49\n\n\n" + kRule + "\n",
         true,
         145,
         {},
         0},
        {"column rule: header rating not finite",
         "Jan Kowalski nan\n\n\n" + kRule + "\n",
         false,
         0,
         {},
         0},
        {"column rule: line of 30 is a game",
         columnHead + "1 2 Ewa Iks 100.0 W 350:30 300\n",
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         0},
        {"column rule: line of 29 ends",
         columnHead + "1 2 Ewa Iks 100.0 W 350:3 300\n" + "2 2 Ewa Iks 100.0 W 350:300 300\n",
         true,
         145,
         {},
         0},
        {"column rule: score beyond 32 bits",
         columnHead +
             "1 2 Ewa Iks 100.0 W 350:99999999999 300\n2 2 Ewa Iks 100.0 W 99999999999:1 300\n",
         true,
         145,
         {G(1, "Ewa Iks", 100, 350, 300)},
         1},
        {"column rule: rating rounds beyond 32 bits",
         columnHead + "1 2 Ewa Iks 2147483647.5 W 350:300 300\n",
         true,
         145,
         {},
         1},
    };
    for (const InlineCase& c : cases) {
        const ListingSection section = ReadListingBytes(c.listing, "Jan Kowalski");
        EXPECT_EQ(section.found, c.found) << c.what;
        EXPECT_EQ(section.rank, c.rank) << c.what;
        EXPECT_EQ(section.games, c.games) << c.what;
        EXPECT_EQ(section.skippedLines, c.skipped) << c.what;
    }
}

// The s suffix matters: a plain literal turned into a std::string would end at its first NUL, and
// the bytes behind it would never reach the reader.
TEST(ListingReader, NulBytesEndALinesText) {
    using namespace std::string_literals;
    const std::string head = "1 Jan Kowalski 145\n\n\n" + kDashes + "\n";
    // The header names "Jan Kowalski"; the cut game line lacks its score token.
    const ListingSection section =
        ReadListingBytes("1 Jan Kowalski 145\0 trailing\n\n\n"s + kDashes +
                             "\n1 2 3 Ewa Iks 100 W\0 1:2\n"s + "2 2 3 Ola Ygrek\0 100 W 1:2\n"s,
                         "Jan Kowalski");
    EXPECT_TRUE(section.found);
    EXPECT_TRUE(section.games.empty());
    // Up to its NUL the second game line is "2 2 3 Ola Ygrek", exactly 15 bytes, so it is still
    // long enough to be a skipped line and not the end of the section.
    EXPECT_EQ(section.skippedLines, 2u);
    // The text before the NUL is "1 Jan", a header without a rating, so not even the name "Jan" is
    // found.
    EXPECT_FALSE(ReadListingBytes("1 Jan\0Kowalski 145\n\n\n"s + kDashes + "\n", "Jan").found);
}

// A file cut inside a score must not give a wrong game: "350:300" cut to "350:30" still looks
// complete. As a last line without a line feed is no game, each cut can only drop games from the
// end.
TEST(ListingReader, TruncatedListingGivesAPrefixOfTheGames) {
    for (const char* name : {"dash_line.txt", "column_rule.txt"}) {
        const std::string bytes = ReadFixture(name);
        const ListingSection whole = ReadListingBytes(bytes, "Jan Kowalski");
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const ListingSection cut = ReadListingBytes(bytes.substr(0, size), "Jan Kowalski");
            // ASSERT, because the std::equal below walks whole.games for as many steps as
            // cut.games has and would run past its end if cut had more.
            ASSERT_LE(cut.games.size(), whole.games.size()) << name << " cut at " << size;
            EXPECT_TRUE(std::equal(cut.games.begin(), cut.games.end(), whole.games.begin()))
                << name << " cut at " << size;
            // A cut before the separator is recognized finds no section, and then there is no rank
            // to compare.
            if (cut.found) {
                EXPECT_EQ(cut.rank, whole.rank) << name << " cut at " << size;
            }
        }
    }
}

TEST(ListingReader, ArbitraryBytesAndHugeLinesAreReadSafely) {
    // A fixed seed, so that a failing round comes back on the next run.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 4000), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        // Give the scanner separators and headers among the noise.
        if (round % 2) bytes.insert(bytes.size() / 2, "\n1 Jan Kowalski 1\n\n\n" + kDashes + "\n");
        // Odd rounds get a dash-line section and every third round a column-rule one, so round 3
        // has both, while rounds such as 2 and 4 stay pure noise.
        if (round % 3 == 0) bytes.insert(bytes.size() / 3, "\nJan Kowalski 1\n\n\n" + kRule + "\n");
        const ListingSection section = ReadListingBytes(bytes, "Jan Kowalski");
        // Every game line, used or skipped, holds at least 15 bytes.
        EXPECT_LE((section.games.size() + section.skippedLines) * 15, bytes.size());
    }

    // A word of 4 MiB, used as part of a name and as a line of its own; the separator is as long.
    const std::string longWord(4 << 20, 'x');
    const ListingSection huge =
        ReadListingBytes("1 Jan Kowalski 145\n\n\n" + std::string(4 << 20, '-') + "\n1 2 3 " +
                             longWord + " Iks 100 W 350:300\n" + longWord + "\n\n",
                         "Jan Kowalski");
    EXPECT_TRUE(huge.found);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(huge.games.size(), 1u);
    EXPECT_EQ(huge.games.front().opponent, longWord + " Iks");
    // The line holding only the long word has no round number, so it is skipped and counted; the
    // empty line after it ends the section.
    EXPECT_EQ(huge.skippedLines, 1u);
}

TEST(ListingReader, ListingThatCannotBeOpenedIsReportedWithItsPath) {
    // A file that does not exist, and the fixture directory itself given as a listing.
    for (const std::string& path : {kFixtures + "missing.txt", kFixtures}) {
        try {
            ReadListing(path, "Jan Kowalski");
            // Reached only when nothing was thrown. It does not end the test, so the second path
            // is still tried.
            ADD_FAILURE() << path << " was read";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

TEST(ApplySection, ReplacesTheGamesOnlyWhenTheSectionWasFound) {
    Tour_ tour{"Turniej", 45000.0, 120, {G(1, "Stary Rywal", 90, 200, 100)}};
    const Tour_ before = tour;

    // A default section has found false, so the tournament must keep its old games rather than
    // lose them to the empty list.
    ApplySection(tour, ListingSection{});
    EXPECT_EQ(tour, before);

    ApplySection(tour, ListingSection{true, 150, {G(2, "Ewa Iks", 100, 1, 2)}, 0, {}});
    EXPECT_EQ(tour.games, (Games{G(2, "Ewa Iks", 100, 1, 2)}));
    EXPECT_EQ(tour.rank, 120);  // the rating goes to the panel's box, not to the tournament

    // Found but without games: the old list is emptied, because found decides and not the number
    // of games.
    ApplySection(tour, ListingSection{true, 150, {}, 0, {}});
    EXPECT_TRUE(tour.games.empty());
}

}  // namespace
}  // namespace import
}  // namespace rach
