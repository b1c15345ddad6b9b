/*
 * Pins down the text layer: strict parsing of 32-bit integers, conversion between Windows-1250 and
 * UTF-8, trimming, and a stream that hands out trimmed lines and integers from a string or a C
 * file. The smaller tests compare single calls with fixed results. The last one writes a temporary
 * file, reads it back through the stream and asks for earlier lines again by position, so KeepFrom
 * comes before a read and Held after it.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/text_stream.h"

namespace rach {
namespace {

TEST(StrToIntStrict, AcceptsOnlyASignAndDigitsWithin32Bits) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // The smallest value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int,
    // so the literal behind a minus sign would get a wider type.
    for (const Case& c :
         {Case{"0", 0}, Case{"17", 17}, Case{"-5", -5}, Case{"+5", 5}, Case{"007", 7},
          Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
          Case{"2147483648", std::nullopt}, Case{"-2147483649", std::nullopt},
          Case{"99999999999999999999", std::nullopt}, Case{"", std::nullopt},
          Case{"-", std::nullopt}, Case{" 5", std::nullopt}, Case{"5 ", std::nullopt},
          Case{"1.5", std::nullopt}, Case{"$FF", std::nullopt}, Case{"0x10", std::nullopt},
          Case{"1e3", std::nullopt}, Case{"--1", std::nullopt}}) {
        EXPECT_EQ(StrToIntStrict(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(Cp1250, PolishLettersConvertBothWays) {
    // "Zażółć gęślą jaźń" and the capitals, in Windows-1250.
    const std::string cp1250 =
        "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 \xa5\xc6\xca\xa3\xd1\xd3\x8c\x8f\xaf";
    const std::string utf8 = "Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ";
    EXPECT_EQ(Cp1250ToUtf8(cp1250), utf8);
    EXPECT_EQ(Utf8ToCp1250(utf8), cp1250);
}

TEST(Cp1250, RefusesCharactersWithoutAWindows1250Form) {
    // The last two differ in kind: \xff cannot begin a UTF-8 sequence, while \xef\xbf\xbd is
    // well-formed U+FFFD, for which Windows-1250 has no byte.
    for (const char* utf8 : {"Ольга", "李", "emoji 😀", "\xff\xfe broken", "\xef\xbf\xbd"})
        EXPECT_FALSE(Utf8ToCp1250(utf8).has_value()) << utf8;
    EXPECT_EQ(Utf8ToCp1250(""), std::string());
}

TEST(Trim, RemovesControlBytesAndBlanksButKeepsHighLetters) {
    EXPECT_EQ(Trim(" \t\r\x01 Ala \r"), "Ala");
    // Both bytes are negative where char is signed, so a trim that compared plain char with the
    // blank would eat these letters.
    EXPECT_EQ(Trim("\xa5le\xb9"), "\xa5le\xb9");
    EXPECT_EQ(Trim(" \r\n "), "");
}

TEST(TextStream, ReadsLinesAndNumbersLikeACTextStream) {
    TextStream in(std::string("  Ewa Iks \r\n12 -3 Turniej 2024\r\nx"));
    EXPECT_EQ(ReadLine(in), "Ewa Iks");
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(in.ReadInt(a), TextStream::IntResult::ok);
    EXPECT_EQ(in.ReadInt(b), TextStream::IntResult::ok);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(in.lineNumber(), 2u);
    EXPECT_EQ(ReadLine(in), "Turniej 2024");
    EXPECT_FALSE(in.eof());
    // A failed number read must leave "x" in place, as the next ReadLine still has to return it.
    EXPECT_EQ(in.ReadInt(a), TextStream::IntResult::noNumber);
    EXPECT_EQ(ReadLine(in), "x");
    EXPECT_TRUE(in.eof());
}

TEST(TextStream, LinesHaveNoLengthLimit) {
    const std::string longName(100000, 'a');
    TextStream in(longName + "\n");
    EXPECT_EQ(ReadLine(in), longName);
}

TEST(TextStream, KeptLinesOutlastTheReadsOfAFile) {
    // Lines of many lengths, one longer than the stream's pieces of 256 KiB, read from a file
    // both ways: the three lines before the current one are given back while they are kept.
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    std::mt19937 random(5);
    std::string bytes;
    std::vector<std::string> lines;
    for (std::size_t i = 0; bytes.size() < 3 * kPiece; ++i) {
        // The 500 lines before the long one take at most 202 bytes each, 101000 together, far
        // below the 786432 the loop writes, so the long line is sure to occur.
        const std::size_t length = i == 500 ? kPiece + 10 : random() % 200;
        const std::string line = " " + std::string(length, static_cast<char>('a' + i % 26)) + "\r";
        bytes += line + "\n";
        lines.push_back(Trim(line));
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    // C asks for a repositioning between writing and reading the same stream.
    std::rewind(file.get());

    TextStream in(file.get());
    std::deque<std::pair<std::size_t, std::size_t>> kept;  // position and size
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!kept.empty()) in.KeepFrom(kept.front().first);
        const std::string_view line = i % 2 ? in.ReadLineView() : in.ReadLongLineView();
        ASSERT_EQ(line, lines[i]) << "line " << i;
        for (std::size_t k = 0; k < kept.size(); ++k)
            ASSERT_EQ(in.Held(kept[k].first, kept[k].second), lines[i - kept.size() + k])
                << "line " << i - kept.size() + k << " kept at line " << i;
        kept.emplace_back(in.PositionOf(line), line.size());
        if (kept.size() > 3) kept.pop_front();
    }
    EXPECT_EQ(in.lineNumber(), lines.size() + 1);
    // The last line ended in a newline, so the end is met by one more read; "x" above had no
    // newline and met it at once.
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(in.ReadLongLineView(), "");
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.readError());
}

}  // namespace
}  // namespace rach
