#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/walkover.h"
#include "site/html.h"
#include "site/names.h"
#include "site/site_writer.h"
#include "site/tally_text.h"

namespace rach::site {
namespace {

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(CompareNames, OrdersBySurnameThenGivenName) {
    const CompareCase cases[] = {
        {"Jan Kowalski", "Adam Nowak", -1},               // surname first
        {"Adam Nowak", "Jan Nowak", -1},                  // then the given name
        {"JAN KOWALSKI", "jan kowalski", 0},              // case does not count
        {"\xa3ukasz \x8cliwa", "\xb3ukasz \x9cliwa", 0},  // nor the case of Polish letters
        {"Jan Nowak", "Janusz Nowak", -1},                // a shorter key that begins the longer
        {"Zenon Kot", "Adam Kotek", -1},     // the blank after a shorter surname weighs least
        {"Jan Zyta", "Jan \x9fyta", -1},     // z before ź
        {"Jan \x9fyta", "Jan \xbfyta", -1},  // ź before ż
        {"Jan \xbfyta", "Jan 1yta", -1},     // ż before a digit
        {"Jan A-b", "Jan A.b", 0},           // hyphen and full stop weigh the same
        {"Jan A-c", "Jan A.b", 1},           // and the next byte decides
        {"Jan \xb3\x61", "Jan ma", -1},      // ł between l and m
        {"Jan la", "Jan \xb3\x61", -1},
        {"Ewa Maria Kowalska", "Ewa Maria", 0},  // a third word takes no part
        {"  Ewa\tMaria ", "Ewa Maria", 0},       // white space around and between words
        {"Madonna", "Adam Aaa", -1},             // one word: an empty surname sorts first
        {"Madonna", " Madonna ", 0},
        {"", "Madonna", -1},  // no words at all: the key is one blank
        {"", "   ", 0},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareNames(c.a, c.b), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(CompareNames(c.b, c.a), -c.expected) << c.b << " | " << c.a;
    }
}

TEST(CharWeight, PolishLettersFollowTheirBaseLetter) {
    EXPECT_EQ(CharWeight(' '), 32.0f);
    EXPECT_EQ(CharWeight('a'), CharWeight('A'));
    EXPECT_EQ(CharWeight(0xA5), 97.5f);
    EXPECT_EQ(CharWeight(0x8F), 122.3f);
    EXPECT_EQ(CharWeight(0xBF), 122.7f);
    EXPECT_EQ(CharWeight('9'), 123.0f);
    EXPECT_EQ(CharWeight(0x8A), 123.0f);  // Š is no Polish letter
    EXPECT_LT(CharWeight('z'), CharWeight(0x9F));
}

// The sort of the tables above, step by step: the insertion sort over a singly linked list.
std::vector<std::string> ReferenceInsertionSort(const std::vector<std::string>& names) {
    std::list<std::string> sorted;
    for (const std::string& name : names) {
        if (sorted.empty() || CompareNames(name, sorted.front()) < 0) {
            sorted.push_front(name);
            continue;
        }
        auto p = sorted.begin();
        for (auto s = std::next(p); s != sorted.end() && CompareNames(*s, name) < 0; ++s) p = s;
        sorted.insert(std::next(p), name);
    }
    return {sorted.begin(), sorted.end()};
}

std::vector<std::string> SortedNames(const std::vector<std::string>& names) {
    std::list<GPlayer_> opponents;
    std::vector<const GPlayer_*> records;
    for (const std::string& name : names) {
        opponents.push_back(GPlayer_{name, {}});
        records.push_back(&opponents.back());
    }
    SortOpponents(opponents);
    std::vector<std::string> result;
    for (const GPlayer_& opponent : opponents) {
        result.push_back(opponent.name);
        // Relinked, not copied: every record is one of the originals.
        EXPECT_NE(std::find(records.begin(), records.end(), &opponent), records.end());
    }
    return result;
}

TEST(SortOpponents, KeepsTheTieOrderOfTheInsertionSort) {
    // Alike names X, Y, Z (they differ only in case).
    const std::string x = "jan nowak", y = "Jan Nowak", z = "JAN NOWAK", w = "Adam Kowal";
    using Names = std::vector<std::string>;
    EXPECT_EQ(SortedNames({x, y, z}), (Names{x, z, y}));
    EXPECT_EQ(SortedNames({w, x, y, z}), (Names{w, z, y, x}));
    EXPECT_EQ(SortedNames({x, y, w, z}), (Names{w, z, x, y}));
    EXPECT_EQ(SortedNames({"Ewa Zet", "Ola Alfa", "Adam Beta"}),
              (Names{"Ola Alfa", "Adam Beta", "Ewa Zet"}));
    EXPECT_TRUE(SortedNames({}).empty());
}

TEST(SortOpponents, MatchesTheInsertionSortOnManyLists) {
    // Few distinct keys written in several cases, so ties are everywhere.
    const char* const pool[] = {
        "ala kot",      "Ala Kot",      "ALA KOT", "Ola \x9flo", "ola \x8flo", "Ewa Zlo",
        "Ewa",          "EWA",          "",        " ",          "Jan Kot-1",  "Jan Kot.1",
        "Jan \xa3\x61", "jan \xb3\x61", "Adam Kot"};
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> length(0, 25);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> names(static_cast<std::size_t>(length(random)));
        for (std::string& name : names) name = pool[pick(random)];
        ASSERT_EQ(SortedNames(names), ReferenceInsertionSort(names)) << "round " << round;
    }
}

TEST(SortOpponents, PlacesEachRecordAsTheInsertionSortDoes) {
    // Byte-identical names would hide which record went where, so each name carries its place
    // as a third word, which takes no part in the comparison.
    const char* const pool[] = {"ala kot", "Ala Kot", "Adam Kot", "Ola Zet", "ola zet"};
    std::mt19937 random(777);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i)
            names.push_back(std::string(pool[pick(random)]) + " #" + std::to_string(i));
        ASSERT_EQ(SortedNames(names), ReferenceInsertionSort(names)) << "round " << round;
    }
}

struct FileNameCase {
    const char* name;
    const char* expected;
};

TEST(OpponentFileName, PlainAsciiWordsJoined) {
    const FileNameCase cases[] = {
        {"\xa3\xb9 \x8f\xbf", "LaZz.html"},  // Łą Źż
        {"Pawe\xb3 \x8cwi\xea\x63ki", "PawelSwiecki.html"},
        {"\xa5\xc6\xca\xa3\xd1\xd3\x8c\x8f\xaf \xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf",
         "ACELNOSZZacelnoszz.html"},
        {"Jan Maria Rokita", "JanMaria.html"},  // a third word is left out
        {"  Jan \t Nowak  ", "JanNowak.html"},
        {"Madonna", "Madonna.html"},  // one word
        {"", "_.html"},               // no word at all
        {" \t ", "_.html"},
        {"../../x", ".._.._x.html"},  // never a path
        {"a/b c\\d", "a_bc_d.html"},
        {"Tom & <Jerry>", "Tom_.html"},
        {"a:b*c?d \"e|f#g%h", "a_b_c_d_e_f_g_h.html"},
        {"Jan O'Neil-Smith", "JanO'Neil-Smith.html"},  // other punctuation stays
        {"Jan \x8aimek", "Jan_imek.html"},             // Š is no Polish letter: not plain ASCII
        {"Jan\x01 Nowak", "Jan_Nowak.html"},
        {"Jan Nowak", "JanNowak.html"},
        {"jan nowak", "jannowak.html"},  // case stays
        {"index", "index_.html"},        // never the opponent index itself
        {"In Dex", "InDex_.html"},
        {"indexy", "indexy.html"},
        // Windows device names, in any case and before any extension
        {"CON", "CON_.html"},
        {"Con", "Con_.html"},
        {"prn", "prn_.html"},
        {"Au X", "AuX_.html"},
        {"nul. Kowalski", "nul_.Kowalski.html"},
        {"COM1", "COM1_.html"},
        {"Lpt 9", "Lpt9_.html"},
        {"COM0", "COM0.html"},
        {"LPT10", "LPT10.html"},
        {"CONy", "CONy.html"},
        {"Jan CON", "JanCON.html"},
    };
    for (const FileNameCase& c : cases) EXPECT_EQ(OpponentFileName(c.name), c.expected) << c.name;
}

TEST(OpponentFileName, VeryLongWordsStayWithinFileNameLimits) {
    const std::string name = std::string(300, 'a') + " " + std::string(300, 'b');
    EXPECT_EQ(OpponentFileName(name), std::string(99, 'a') + std::string(99, 'b') + ".html");
}

TEST(Transliterate, ReplacesOnlyThePolishLetters) {
    EXPECT_EQ(Transliterate("\xa3\xf3\x64\x9f \x8a\x9a"), "Lodz \x8a\x9a");
    EXPECT_EQ(Transliterate(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(ToIso88592, MovesOnlyTheSixLetters) {
    struct Case {
        std::string cp1250;
        std::string iso;
    };
    const Case cases[] = {
        {"\xa5\x8c\x8f\xb9\x9c\x9f", "\xa1\xa6\xac\xb1\xb6\xbc"},  // Ą Ś Ź ą ś ź
        {"\xc6\xca\xa3\xd1\xd3\xaf\xe6\xea\xb3\xf1\xf3\xbf",       // the twelve that agree
         "\xc6\xca\xa3\xd1\xd3\xaf\xe6\xea\xb3\xf1\xf3\xbf"},
        {"\x8a\x9a\x8d\x9d", "\x8a\x9a\x8d\x9d"},                  // Š š Ť ť stay as they are
        {"\xa1\xa6\xac\xb1\xb6\xbc", "\xa1\xa6\xac\xb1\xb6\xbc"},  // no byte is moved twice
        {"", ""},
        {"a & <b>", "a & <b>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToIso88592(c.cp1250), c.iso);
    EXPECT_EQ(HtmlText("\x8c & <\"x\">"), "\xa6 &amp; &lt;&quot;x&quot;&gt;");
}

TEST(IsWalkover, OnlyExactly400To1) {
    const auto game = [](int score, int opponentScore) {
        Game_ g;
        g.score = score;
        g.opponentScore = opponentScore;
        return g;
    };
    EXPECT_TRUE(IsWalkover(game(400, 1)));
    EXPECT_TRUE(IsWalkover(game(1, 400)));
    for (const auto& [s, o] : {std::pair{400, 0}, {401, 1}, {1, 401}, {399, 1}, {1, 399}, {0, 400}})
        EXPECT_FALSE(IsWalkover(game(s, o))) << s << ":" << o;
}

}  // namespace
}  // namespace rach::site

namespace rach::site {
namespace {

TEST(HalfPointsText, PrintsAsPercentG) {
    std::vector<std::int64_t> halves;
    for (std::int64_t h = 0; h < 2000; ++h) halves.push_back(h);
    for (std::int64_t edge : {199'999LL, 200'000LL, 200'001LL, 1'999'999LL, 2'000'000LL,
                              2'000'001LL, 2'000'003LL, 4'294'967'295LL, 9'007'199'254'740'993LL})
        for (std::int64_t d = -3; d <= 3; ++d) halves.push_back(edge + d);
    for (std::int64_t h : halves) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(h) * 0.5);
        EXPECT_EQ(HalfPointsText(h), expected) << h;
    }
    EXPECT_EQ(HalfPointsText(5), "2.5");
    EXPECT_EQ(HalfPointsText(6), "3");
}

}  // namespace
}  // namespace rach::site
