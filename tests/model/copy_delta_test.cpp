/*
 * Turns one text into a delta against a newer text, applies it back and expects the first text
 * again, byte for byte. The deltas are then damaged, cut short, lengthened or applied to another
 * base, and the result has to be empty rather than wrong bytes. A last test covers the compression
 * helpers alone, which give bytes back when the stated size is exact.
 */
#include "model/copy_delta.h"

#include <gtest/gtest.h>

#include <string>

#include "base/compression.h"

namespace rach {
namespace {

// A text of distinct lines, so that a change in it is one place.
std::string Lines(int from, int to) {
    // Each line depends on its own number alone, so Lines(0, 1000) + Lines(1000, 2000) equals
    // Lines(0, 2000). For i = 15 the line is "1 15 2 Gracz 4", as 105 % 101 is 4.
    std::string text;
    for (int i = from; i < to; ++i)
        text += "1 " + std::to_string(i) + " 2 Gracz " + std::to_string(i * 7 % 101) + "\r\n";
    return text;
}

TEST(CopyDelta, EveryVersionComesBackFromItsNewerOne) {
    const std::string base = Lines(0, 2000);
    struct Case {
        const char* what;
        std::string version;
    };
    const Case cases[] = {
        {"a game added half way", Lines(0, 1000) + "9 9 9 Nowy\r\n" + Lines(1000, 2000)},
        {"a game removed", Lines(0, 999) + Lines(1000, 2000)},
        {"the same bytes", base},
        {"nothing in common", std::string(5000, 'x')},
        {"an empty file", ""},
        {"the newer one's beginning", base.substr(0, 100)},
        {"the newer one's end", base.substr(base.size() - 100)},
        // The common beginning and end overlap: "aaaa" and "aaa" share three bytes each way.
        {"one repeated byte more", std::string(4, 'a')},
    };
    for (const Case& c : cases) {
        // The four-byte case is set against "aaa"; the other cases use base as their newer
        // version.
        const std::string newer = c.version == std::string(4, 'a') ? std::string(3, 'a') : base;
        const std::string delta = MakeCopyDelta(c.version, newer, 7);
        const std::optional<CopyDeltaHeader> header = ReadCopyDeltaHeader(delta);
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->baseOrder, 7u) << c.what;
        EXPECT_EQ(header->size, c.version.size()) << c.what;
        EXPECT_EQ(ApplyCopyDelta(delta, newer), c.version) << c.what;
    }
    // One place changed is kept in the room of that place.
    const std::string oneGame = Lines(0, 1000) + "9 9 9 Nowy\r\n" + Lines(1000, 2000);
    EXPECT_LT(MakeCopyDelta(oneGame, base, 1).size(), 200u);
}

TEST(CopyDelta, AWrongOrDamagedPartGivesNothing) {
    const std::string base = Lines(0, 2000);
    const std::string version = Lines(0, 1500) + Lines(1600, 2500);
    const std::string delta = MakeCopyDelta(version, base, 3);
    ASSERT_EQ(ApplyCopyDelta(delta, base), version);

    std::string otherBase = base;
    // One flipped bit keeps the length, so a comparison of sizes alone would not notice this base.
    otherBase[10] ^= 1;
    EXPECT_FALSE(ApplyCopyDelta(delta, otherBase)) << "another newer version";
    EXPECT_FALSE(ApplyCopyDelta(delta, base + "x")) << "a newer version of another size";
    // Every field but the newer version's order (which only says where to find it), and the
    // stream.
    for (std::size_t at :
         {std::size_t{0}, std::size_t{17}, std::size_t{25}, std::size_t{33}, std::size_t{41},
          std::size_t{49}, std::size_t{57}, std::size_t{65}, delta.size() / 2, delta.size() - 1}) {
        // A fresh copy each time, so that one byte is wrong at once. Offsets 17 to 65 go up by
        // eight, which puts each in another eight-byte field; the first field, bytes 8 to 15, is
        // left out.
        std::string damaged = delta;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(ApplyCopyDelta(damaged, base)) << "a byte changed at " << at;
    }
    for (std::size_t length : {std::size_t{0}, std::size_t{8}, std::size_t{72}, delta.size() - 1})
        EXPECT_FALSE(ApplyCopyDelta(delta.substr(0, length), base)) << "cut at " << length;
    EXPECT_FALSE(ApplyCopyDelta(delta + "x", base)) << "bytes after the stream";
    EXPECT_FALSE(ReadCopyDeltaHeader(base)) << "a whole stat.dat is no difference";
}

TEST(CopyDelta, AStatedSizeBeyondWhatTheStreamCanHoldTakesNoRoom) {
    // The version's size (the header's fourth field, after the magic) stated as 2^62.
    std::string delta = MakeCopyDelta("abc", "", 1);
    // The field starts at 8 + 3 * 8 = 32 and is little-endian: 0x40 in its last byte, 39, is 0x40
    // << 56, or 2^62.
    for (int i = 0; i < 8; ++i) delta[8 + 3 * 8 + static_cast<std::size_t>(i)] = i == 7 ? 0x40 : 0;
    EXPECT_FALSE(ReadCopyDeltaHeader(delta));
    EXPECT_FALSE(ApplyCopyDelta(delta, ""));
}

TEST(Compression, AStreamInflatesToExactlyItsSize) {
    const std::string bytes = Lines(0, 3000);
    const std::string stream = Compress(bytes);
    EXPECT_LT(stream.size(), bytes.size() / 3);
    EXPECT_EQ(Decompress(stream, bytes.size()), bytes);
    // One byte either way is refused, so a caller has to keep the exact size beside the stream.
    EXPECT_FALSE(Decompress(stream, bytes.size() - 1)) << "the stream is longer";
    EXPECT_FALSE(Decompress(stream, bytes.size() + 1)) << "the stream is shorter";
    EXPECT_EQ(Decompress(Compress(""), 0), "");
    EXPECT_NE(Checksum(bytes), Checksum(bytes.substr(1)));
}

}  // namespace
}  // namespace rach
