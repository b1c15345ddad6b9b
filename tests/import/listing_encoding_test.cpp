/*
 * Checks that a game listing gives the same result whichever way its bytes arrive: as Windows-1250
 * or UTF-8, after a byte order mark, whole or in pieces, from memory or from a file. Most tests
 * send one text down two routes and compare the sections found, so the readers serve as each
 * other's reference. The readers take the player's name in Windows-1250, while the messages built
 * from their results are expected in UTF-8, the encoding of the literals here. The later tests pin
 * those messages and the line numbers they name.
 */
#include "import/listing_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/text.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach::import {
namespace {

// A failed read is recorded by EXPECT, which does not stop the test, so the caller goes on with
// whatever bytes were read.
std::string Fixture(const char* name) {
    std::string bytes, error;
    EXPECT_EQ(ReadWholeFile(rach::testing::Fixtures("import") / name, bytes, error), ReadStatus::ok)
        << error;
    return bytes;
}

TEST(ListingEncoding, AUtf8ListingImportsTheGamesOfItsWindows1250Twin) {
    for (const char* name : {"dash_line.txt", "column_rule.txt"}) {
        SCOPED_TRACE(name);
        const std::string cp1250 = Fixture(name);
        const std::string utf8 = Cp1250ToUtf8(cp1250);
        ASSERT_NE(utf8, cp1250) << "the fixture holds Polish letters";
        // The second name has letters outside ASCII, so it matches only if the UTF-8 listing was
        // converted to the bytes of its twin; the first would match in either encoding.
        for (const std::string& player :
             {std::string("Jan Kowalski"), Utf8ToCp1250("Łukasz Żółć").value()}) {
            const ListingSection twin = ReadListingBytes(cp1250, player);
            for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
                const ListingSection section = ReadListingBytes(bytes, player);
                EXPECT_EQ(section.found, twin.found);
                EXPECT_EQ(section.rank, twin.rank);
                EXPECT_EQ(section.games, twin.games);
                EXPECT_EQ(section.skippedLineNumbers, twin.skippedLineNumbers);
            }
        }
    }
}

TEST(ListingEncoding, WhatIsReadAsWhat) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    const std::string lukasz = Utf8ToCp1250("Łukasz").value();
    // The verdict is for the text as a whole: in the overlong case the valid pair C5 81 (Ł) stays
    // unconverted because C0 AF before it is not UTF-8. The last case ends in C5, the first byte
    // of a pair whose second never comes.
    const std::vector<Case> cases{
        {"ASCII stays", "Jan Kowalski\n", "Jan Kowalski\n"},
        {"UTF-8 is converted", "Łukasz\n", lukasz + "\n"},
        {"the mark is dropped",
         "\xEF\xBB\xBF"
         "Jan\n",
         "Jan\n"},
        {"Windows-1250 stays (not UTF-8)", lukasz + "\n", lukasz + "\n"},
        {"a mark before Windows-1250 is dropped, the rest stays", "\xEF\xBB\xBF" + lukasz, lukasz},
        {"no Windows-1250 form becomes ?", "Ж Jan", "? Jan"},
        {"overlong form is no UTF-8", "\xC0\xAF\xC5\x81", "\xC0\xAF\xC5\x81"},
        {"cut sequence is no UTF-8", "Jan \xC5", "Jan \xC5"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListingToCp1250(c.bytes), c.expected) << c.what;

    // Read in pieces cut anywhere (a sequence or the mark cut in two), the text is taken as
    // when it is read whole.
    for (const Case& c : cases) {
        // Both ends are included, so the first or the second piece may be empty.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            ListingEncodingScan scan;
            // A false from Feed ends the feeding, so the encoding must then be settled whatever
            // the remaining bytes are.
            if (scan.Feed(std::string_view(c.bytes).substr(0, cut)))
                scan.Feed(std::string_view(c.bytes).substr(cut));
            const ListingEncodingScan::Encoding encoding = scan.Finish();
            const std::string_view text(c.bytes);
            // The scan only names the encoding; the bytes are then treated to match. UTF-8 goes
            // through the converter, Windows-1250 after a mark loses the mark's 3 bytes, and the
            // rest is taken unchanged.
            const std::string taken = encoding == ListingEncodingScan::Encoding::utf8
                                          ? ListingToCp1250(c.bytes)
                                      : encoding == ListingEncodingScan::Encoding::cp1250AfterMark
                                          ? std::string(text.substr(3))
                                          : c.bytes;
            EXPECT_EQ(taken, c.expected) << c.what << ", cut at " << cut;
        }
    }
}

// A listing read from its file in pieces finds what the whole bytes give, in each encoding,
// with a Polish letter across the first piece's end.
TEST(ListingEncoding, AListingFileReadsAsItsBytes) {
    const rach::testing::ScratchDirectory scratch{"listing"};
    const std::string cp1250 = Fixture("dash_line.txt");
    const std::string player = "Jan Kowalski";
    // Exactly 256 KiB: 262,143 spaces and a line end.
    const std::string filler = std::string((std::size_t{256} << 10) - 1, ' ') + "\n";
    // Without its first space the filler is 262,143 bytes, so the two bytes of Ż fall on either
    // side of the 256 KiB boundary. The last listing has nothing but ASCII up to that boundary, so
    // its encoding shows only after it.
    for (const std::string& bytes :
         {cp1250, Cp1250ToUtf8(cp1250), "\xEF\xBB\xBF" + Cp1250ToUtf8(cp1250),
          "\xEF\xBB\xBF" + cp1250, filler.substr(1) + "Żółć\n" + Cp1250ToUtf8(cp1250),
          filler + cp1250}) {
        const std::filesystem::path path = scratch.path() / "lista.txt";
        rach::testing::WriteBytes(path, bytes);
        const ListingSection whole = ReadListingBytes(bytes, player);
        // Without this, two readers that both found nothing would agree and the test would pass.
        ASSERT_TRUE(whole.found);
        const ListingSection read = ReadListing(path, player);
        EXPECT_EQ(read.found, whole.found);
        EXPECT_EQ(read.rank, whole.rank);
        EXPECT_EQ(read.games, whole.games);
        EXPECT_EQ(read.skippedLineNumbers, whole.skippedLineNumbers);
        // The reader of all players' sections must agree with the reader of one; Copy gives the
        // games of a section in a form that can be compared.
        const ListingSections all = ReadAllListing(path);
        const ListingSections::Section* section = all.Find(player);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(all.Copy(*section).games, whole.games);
    }
}

TEST(ImportMessages, NameThePlayerAndTheFirstSkippedLines) {
    // The name goes in as Windows-1250 and must come out as UTF-8 within the message.
    EXPECT_EQ(NoSectionMessage(Utf8ToCp1250("Łukasz Żółć").value()),
              "W pliku nie ma partii gracza Łukasz Żółć. Partie turnieju pozostały bez zmian.");
    ListingSection section;
    EXPECT_EQ(SkippedLinesMessage(section), "");
    std::string listing = "1 Jan Kowalski 145\nx\n\n" + std::string(62, '-') + "\n";
    for (int i = 0; i < 7; ++i) listing += "1 2 3 Ewa Iks 99999999999 W 1:2\n";
    listing += "\n";
    section = ReadListingBytes(listing, "Jan Kowalski");
    EXPECT_EQ(section.skippedLines, 7u);
    EXPECT_EQ(SkippedLinesMessage(section),
              "Pominięto nieprawidłowe wiersze listy: 7 (wiersze 5, 6, 7, 8, 9, …).");
}

TEST(ImportMessages, ALastLineWithoutALineEndIsCountedAndNamedInBothReaders) {
    const std::string head = "1 Jan Kowalski 145\nx\n\n" + std::string(62, '-') + "\n";
    const std::string game = "1 2 3 Ewa Iks 100 W 350:300";
    const struct {
        std::string listing;
        std::size_t unterminated;
    } cases[] = {
        {head + game + "\n" + game, 6},  // a game line, cut or not, is not read
        {head + game + "\n1 2 3 Ewa Iks 99999999999 W 1:2", 6},  // one that would be skipped
        {head + game + "\n", 0},                                 // the file ends with the line end
        {head + game + "\n\n" + game, 0},                        // after the end of the section
    };
    for (const auto& c : cases) {
        const ListingSection section = ReadListingBytes(c.listing, "Jan Kowalski");
        EXPECT_EQ(section.games.size(), 1u) << c.listing;
        EXPECT_EQ(section.unterminatedLine, c.unterminated) << c.listing;
        // The unterminated line is also counted as skipped, even when its text would make a valid
        // game.
        EXPECT_EQ(section.skippedLines, c.unterminated ? 1u : 0u) << c.listing;
        const ListingSections all = ReadAllListingBytes(c.listing, {});
        const ListingSections::Section* found = all.Find("Jan Kowalski");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->unterminatedLine, c.unterminated);
        EXPECT_EQ(all.SkippedLines(*found), section.skippedLines);
    }
    const ListingSection cut = ReadListingBytes(head + game + "\n" + game, "Jan Kowalski");
    EXPECT_EQ(SkippedLinesMessage(cut),
              "Pominięto nieprawidłowe wiersze listy: 1 (wiersz 6). Ostatni wiersz pliku (6) nie "
              "kończy się znakiem końca wiersza, więc go nie wczytano: dopisz na jego końcu Enter "
              "i wczytaj plik ponownie.");
}

}  // namespace
}  // namespace rach::import
