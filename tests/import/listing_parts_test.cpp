// A listing searched in parts on several threads gives what reading it in order gives, wherever
// the parts are cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "import/listing_reader.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach::import {
namespace {

// These tests write a listing to a scratch file, search it with ReadListingInParts under chosen
// part sizes and thread counts, and compare the section with what ReadListingBytes makes of the
// same bytes in order. Small listings are tried with every part size, while the later tests pick
// sizes that cut at one awkward byte: inside a header, before a separator, between CR and LF, or
// inside a two-byte letter. The in-order reader is the reference, so the equality checks tell only
// that both agree; tests that also state ranks, games or line numbers pin the result itself. The
// last test lets ReadListing choose the split on a listing of over 9 MiB.
const std::string kDashes(62, '-');
const std::string kRule =
    "----- ----- ----------------------------------- ------- - --------- -----";

using namespace std::string_literals;

// The 128 byte values outside ASCII, used as a character set for find_first_of to locate the first
// byte on which the encoding can depend.
const std::string kHighBytes = [] {
    std::string bytes;
    for (int c = 128; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
}();

// Player names are passed to the search in Windows-1250 even when the listing is UTF-8, so a name
// with Polish letters has to go through here first.
std::string W(std::string_view utf8) { return Utf8ToCp1250(utf8).value(); }

// Each listing of a test is one file, searched in as many cuts as the test asks.
class ListingInParts {
public:
    // The file is written once and the bytes are kept, so that the reference reading and every
    // search in parts start from the same content.
    explicit ListingInParts(const std::string& bytes) : bytes_(bytes) {
        rach::testing::WriteBytes(path_, bytes);
    }
    ListingSection Read(std::string_view player, std::size_t partBytes,
                        std::size_t threads = 4) const {
        return ReadListingInParts(path_, player, {partBytes, threads});
    }
    // Every cut from one byte to the whole file, on one thread and on four, against the bytes
    // read in order.
    void ExpectEveryCutAsInOrder(std::string_view player) const {
        // Read in order once, since the reference does not depend on the part size.
        const ListingSection inOrder = ReadListingBytes(bytes_, player);
        // The bound goes one past the size, so the last rounds have a part that just fits the file
        // and one larger than it.
        for (std::size_t partBytes = 1; partBytes <= bytes_.size() + 1; ++partBytes)
            for (const std::size_t threads : {1, 4})
                ExpectSame(
                    Read(player, partBytes, threads), inOrder,
                    "parts of " + std::to_string(partBytes) + " on " + std::to_string(threads));
    }
    // Static, so that a test that chose its own way of reading can compare without a
    // ListingInParts. The checks are EXPECT, not ASSERT: one bad cut reports every field that
    // differs.
    static void ExpectSame(const ListingSection& read, const ListingSection& expected,
                           const std::string& what) {
        EXPECT_EQ(read.found, expected.found) << what;
        EXPECT_EQ(read.rank, expected.rank) << what;
        EXPECT_EQ(read.games, expected.games) << what;
        EXPECT_EQ(read.skippedLines, expected.skippedLines) << what;
        EXPECT_EQ(read.skippedLineNumbers, expected.skippedLineNumbers) << what;
        EXPECT_EQ(read.unterminatedLine, expected.unterminatedLine) << what;
    }

private:
    // Declared before path_, because members are initialized in this order and path_ is built from
    // scratch_.path().
    rach::testing::ScratchDirectory scratch_{"listing-parts"};
    std::filesystem::path path_ = scratch_.path() / "lista.txt";
    std::string bytes_;
};

// The header stands three lines above the dashes, with the column titles and an empty line
// between. The games text brings its own line ends; lineEnd is used only for the lines built here.
std::string DashSection(const std::string& header, const std::string& games,
                        const std::string& lineEnd = "\n") {
    return header + lineEnd + "Rn St Pl Przeciwnik Rank" + lineEnd + lineEnd + kDashes + lineEnd +
           games;
}

TEST(ListingInParts, EveryCutFindsWhatReadingInOrderFinds) {
    const std::string game = "1 5 2 Ewa Iks 130 W 350:290\n";
    const std::vector<std::string> listings = {
        rach::testing::ReadBytes(rach::testing::Fixtures("import") / "dash_line.txt"),
        rach::testing::ReadBytes(rach::testing::Fixtures("import") / "column_rule.txt"),
        // A section at the very start (its header the first line) and one whose separator is
        // the file's last line, without a line end.
        DashSection("1 Jan Kowalski 145", game + "\n") + DashSection("1 Ola Ygrek 1", "") +
            "2 Jan Kowalski 99\n\n\n" + kDashes,
        "x\n1 Jan Kowalski 99\n\n\n" + kDashes,
        // Windows line ends; a section cut by the end of the file; a NUL in a header.
        DashSection("1 Jan\0Kowalski 1"s, game, "\r\n") +
            DashSection("1 Jan Kowalski 145", "1 5 2 Ewa Iks 130 W 350:290\r\n2 5 2 Adam Zet 120 P",
                        "\r\n"),
        // A byte-order mark before Windows-1250 bytes: the mark is no part of the first line.
        "\xEF\xBB\xBF"
        "1 Jan Kowalski 12\n\n\n" +
            kRule + "\n" + W("    1   12 Łukasz Żółć") +
            "                 100.25   W  350:290   290\n\n"};
    for (const std::string& bytes : listings)
        ListingInParts(bytes).ExpectEveryCutAsInOrder("Jan Kowalski");
}

TEST(ListingInParts, SectionsAcrossTheCutsOfParts) {
    const std::string before = DashSection("1 Ola Ygrek 130", "1 5 2 Ewa Iks 130 W 1:2\n\n");
    const std::string header = "7 Jan Kowalski 145";
    const std::string games =
        "1 5 2 Ewa Iks 130 W 350:290\n2 PAUZA  --  ---  ---\n3 5 2 Adam Zet 120 P 1:2\n\n";
    // The other player's section comes first, so the wanted header lies well inside the file and a
    // part size can be chosen to end at any byte of it.
    const ListingInParts listing(before + DashSection(header, games));
    const std::size_t headerAt = before.size();
    // From the header: its 18 bytes and LF, the 24 bytes of column titles and LF, then the LF of
    // the empty line, 45 bytes in all. A change to the titles in DashSection must change the 25
    // here.
    const std::size_t separatorAt = headerAt + header.size() + 1 + 25 + 1;
    struct Case {
        const char* what;
        std::size_t partBytes;
    };
    // The size of the first part is where the first cut falls. With 130 bytes before the header,
    // 175 puts the dashes first in the second part, 134 cuts the header after "7 Ja", 149 cuts
    // right behind its LF, and 240 cuts two bytes into the first game line.
    for (const Case& c : {Case{"the separator a part's first byte", separatorAt},
                          Case{"the header cut in two", headerAt + 4},
                          Case{"the header a part's last line", headerAt + header.size() + 1},
                          Case{"the games in the next part", separatorAt + kDashes.size() + 3},
                          Case{"the section in one part", headerAt}}) {
        const ListingSection section = listing.Read("Jan Kowalski", c.partBytes);
        EXPECT_TRUE(section.found) << c.what;
        EXPECT_EQ(section.rank, 145) << c.what;
        // Two games from three lines: the bye line gives none but, at 21 bytes, does not end the
        // section either. ASSERT, because back() needs a game to be there.
        ASSERT_EQ(section.games.size(), 2u) << c.what;
        EXPECT_EQ(section.games.back().opponent, "Adam Zet") << c.what;
    }
}

TEST(ListingInParts, WindowsLineEndCutBetweenItsTwoBytes) {
    const std::string header = "1 Jan Kowalski 145";
    const std::string bytes =
        DashSection("1 Ola Ygrek 1", "\r\n", "\r\n") +
        DashSection(header, "1 5 2 Ewa Iks 130 W 350:290\r\n1 5 2 Ewa Iks W 1:2\r\n\r\n", "\r\n");
    const ListingInParts listing(bytes);
    const std::size_t headerAt = bytes.find(header);
    // The CR ends a part, the LF opens the next: after the header, and after the separator.
    for (const std::size_t cr :
         {headerAt + header.size(), bytes.find("\r\n", bytes.find(kDashes, headerAt))}) {
        // Guards the test's own arithmetic: with any other byte here, the part of cr + 1 bytes
        // would not end between CR and LF.
        ASSERT_EQ(bytes[cr], '\r');
        const ListingSection section = listing.Read("Jan Kowalski", cr + 1);
        EXPECT_TRUE(section.found) << cr;
        EXPECT_EQ(section.rank, 145) << cr;
        ASSERT_EQ(section.games.size(), 1u) << cr;
        EXPECT_EQ(section.skippedLineNumbers, std::vector<std::size_t>{11}) << cr;
    }
}

TEST(ListingInParts, SkippedLinesAreNumberedFromTheFileStartInALatePart) {
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += DashSection("1 Ola Ygrek " + std::to_string(i), "1 5 2 Ewa Iks 130 W 1:2\n\n");
    // 300 sections of six lines; the player's header is line 1801, its separator 1804.
    bytes += DashSection("1 Jan Kowalski 145",
                         "1 5 2 Ewa Iks 130 W 350:290\n1 5 2 Ewa Iks W 1:2\n"
                         "2 5 2 Adam Zet 120 P 1:2\n2 5 2 Adam Zet 1");
    const ListingInParts listing(bytes);
    for (const std::size_t partBytes : {std::size_t{97}, std::size_t{4096}, bytes.size() / 3}) {
        const ListingSection section = listing.Read("Jan Kowalski", partBytes);
        EXPECT_TRUE(section.found) << partBytes;
        EXPECT_EQ(section.games.size(), 2u) << partBytes;
        EXPECT_EQ(section.skippedLineNumbers, (std::vector<std::size_t>{1806, 1808})) << partBytes;
        EXPECT_EQ(section.unterminatedLine, 1808u) << partBytes;
    }
}

TEST(ListingInParts, TheEncodingIsTheWholeFilesWhateverPartDecidesIt) {
    const std::string game = "1 5 2 Ewa Iks 130 W 350:290\n";
    const std::string filler(5000, ' ');
    struct Case {
        const char* what;
        std::string bytes;
        std::string player;  // Windows-1250
    };
    // In the first case the Windows-1250 "Żółć" is not valid UTF-8, which settles the encoding for
    // the whole file: the UTF-8 "Łukasz" after it must not make a later part decide otherwise, or
    // the header would no longer match.
    const std::vector<Case> cases = {
        {"a Windows-1250 byte in the first part, UTF-8 later",
         W("Zawodnicy: Żółć\n") + filler + "\nŁukasz\n" +
             DashSection(W("1 Łukasz Nowak 145"), game),
         W("Łukasz Nowak")},
        {"UTF-8 throughout, its letters only in the last part",
         filler + "\n" + DashSection("1 Łukasz Nowak 145", game), W("Łukasz Nowak")},
        {"ASCII first, a Windows-1250 byte in a late part",
         filler + "\n" + DashSection(W("1 Łukasz Nowak 145"), game), W("Łukasz Nowak")},
        {"UTF-8 after a mark", "\xEF\xBB\xBF" + filler + DashSection("1 Łukasz Nowak 145", game),
         W("Łukasz Nowak")}};
    for (const Case& c : cases) {
        // The last part size below ends the first part just behind the first high byte. In the
        // second case "Ł" starts at byte 5003, so parts of 5004 leave its first byte in one part
        // and its second in the next.
        const ListingInParts listing(c.bytes);
        const ListingSection inOrder = ReadListingBytes(c.bytes, c.player);
        // Without this, two readings that both missed the player would compare as equal.
        ASSERT_TRUE(inOrder.found) << c.what;
        // Parts cutting the two bytes of "Ł" too.
        for (const std::size_t partBytes : {std::size_t{7}, std::size_t{1000}, c.bytes.size() - 20,
                                            c.bytes.find_first_of(kHighBytes) + 1}) {
            ListingInParts::ExpectSame(
                listing.Read(c.player, partBytes), inOrder,
                std::string(c.what) + ", parts of " + std::to_string(partBytes));
        }
    }
}

TEST(ListingInParts, ALargeListingOnTheUsableCores) {
    // Past the size where the search takes more than one thread; the player's section last.
    std::string bytes;
    bytes.reserve(9 << 20);
    // This section is 130 bytes of six lines, so 72594 copies are needed to pass 9 MiB.
    const std::string other = DashSection("1 Ola Ygrek 130", "1 5 2 Ewa Iks 130 W 1:2\n\n");
    while (bytes.size() < (std::size_t{9} << 20)) bytes += other;
    bytes +=
        DashSection("1 Jan Kowalski 145", "1 5 2 Ewa Iks 130 W 350:290\n1 5 2 Ewa Iks W 1:2\n\n");
    const rach::testing::ScratchDirectory scratch{"listing-parts"};
    const std::filesystem::path path = scratch.path() / "lista.txt";
    rach::testing::WriteBytes(path, bytes);
    const ListingSection section = ReadListing(path, "Jan Kowalski");
    ListingInParts::ExpectSame(section, ReadListingBytes(bytes, "Jan Kowalski"), "whole");
    // The line number is the count of line feeds before the bad line, plus one. "Iks W" occurs
    // only there, as the other game lines have a rating between the two words.
    const auto skipped = static_cast<std::size_t>(
        std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.rfind("Iks W")),
                   '\n') +
        1);
    EXPECT_EQ(section.skippedLineNumbers, std::vector<std::size_t>{skipped});
}

}  // namespace
}  // namespace rach::import
