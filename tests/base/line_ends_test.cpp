/*
 * Checks the line scanning against plain loops on 3000 random texts. Each text is first read byte
 * by byte for the expected answer, then fed to FindLineHeads in random pieces, with one LineHeads
 * object carrying the state from piece to piece. The pieces must go in order, from the start of
 * the text, with the same object. The searches for the last line feeds are compared on the same
 * texts.
 */
#include "base/line_ends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rach {
namespace {

// Texts of line feeds, blanks, dashes, letters and now and then a high byte, at any length and
// alignment, scanned in pieces of any size: the heads and counts are those of a byte loop.
TEST(FindLineHeads, FindsWhatAByteLoopFindsWhereverThePiecesAreCut) {
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(35);
    const std::string alphabet = "\n\n  \t\r--xy";
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = random() % 700;
        const std::size_t offset = random() % 64;  // the vector loads start anywhere
        std::string room(offset + size, 'x');
        for (std::size_t i = offset; i < room.size(); ++i)
            room[i] = alphabet[random() % alphabet.size()];
        const bool withHigh = round % 3 == 0 && size > 0;
        if (withHigh) room[offset + random() % size] = static_cast<char>(0x80 + random() % 128);
        const char* text = room.data() + offset;

        std::vector<std::uint32_t> expected;
        std::size_t expectedFeeds = 0;
        // Starts false: a dash before the first line feed is no head. In "-\n  -x" only the dash
        // at 4 is expected.
        bool inBlanks = false;
        for (std::size_t i = 0; i < size; ++i) {
            // Unsigned, or a high byte could be negative, fail c > 32 and pass for a blank.
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '\n') {
                ++expectedFeeds;
                inBlanks = true;
            } else if (inBlanks && c > 32) {
                if (c == '-') expected.push_back(static_cast<std::uint32_t>(i));
                inBlanks = false;
            }
        }
        std::vector<std::uint32_t> found;
        LineHeads scan;
        std::vector<LineHead> heads(kLineHeadBlock);
        for (std::size_t at = 0; at < size;) {
            const std::size_t piece = std::min<std::size_t>(size - at, 1 + random() % 200);
            // Taken before the call, which advances scan.lineFeeds; lineFeedsBefore counts only
            // within the piece, so the sum is the count from the start of the text.
            const std::size_t feeds = scan.lineFeeds;
            const std::size_t count = FindLineHeads(text + at, piece, '-', heads.data(), scan);
            for (std::size_t i = 0; i < count; ++i) {
                found.push_back(static_cast<std::uint32_t>(at + heads[i].offset));
                const std::size_t before =
                    static_cast<std::size_t>(std::count(text, text + at + heads[i].offset, '\n'));
                EXPECT_EQ(feeds + heads[i].lineFeedsBefore, before);
            }
            at += piece;
        }
        EXPECT_EQ(found, expected) << size << " at " << offset;
        EXPECT_EQ(scan.lineFeeds, expectedFeeds);
        EXPECT_EQ(scan.open, inBlanks);
        EXPECT_EQ(scan.highBytes, withHigh);
        std::vector<std::size_t> lastThree;
        for (std::size_t i = size; i > 0 && lastThree.size() < 3; --i)
            if (text[i - 1] == '\n') lastThree.push_back(i - 1);
        std::vector<std::size_t> feeds(3);
        // The returned count cuts the vector to the feeds found, which come last one first.
        feeds.resize(LastLineFeeds(text, size, feeds.data(), 3));
        EXPECT_EQ(feeds, lastThree);
        const std::string_view view(text, size);
        // With no line feed the answer is size, which is 0 for an empty text.
        EXPECT_EQ(LastLineFeed(text, size),
                  view.rfind('\n') == std::string_view::npos ? size : view.rfind('\n'));
    }
}

}  // namespace
}  // namespace rach
