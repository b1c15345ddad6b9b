// All sections of a listing from one reading are what the search for each name finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/club_import.h"
#include "import/listing_reader.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach::import {
namespace {

void ExpectSameSection(const ListingSection& all, const ListingSection& one,
                       const std::string& name) {
    EXPECT_TRUE(one.found) << name;
    EXPECT_EQ(all.rank, one.rank) << name;
    EXPECT_EQ(all.games, one.games) << name;
    EXPECT_EQ(all.skippedLines, one.skippedLines) << name;
    EXPECT_EQ(all.skippedLineNumbers, one.skippedLineNumbers) << name;
}

TEST(ListingSections, EachNameGetsWhatItsOwnSearchFinds) {
    // The fixtures, a section whose games hold the header of the next one (both read the same
    // lines), and a last line without a line feed.
    const std::string overlapping =
        "1 Adam Zet 120\n\n\n"
        "--------------------------------------------------------------\n"
        "1 5 2 Ewa Iks 130 W 350:290\n"
        "2 Ewa Iks 130 plus a long tail\n"
        "Rn St Pl Przeciwnik Rank\nRn St Pl Przeciwnik Rank\n"
        "--------------------------------------------------------------\n"
        "1 5 1 Adam Zet 120 P 290:350\n"
        "2 5 1 Ola Ygrek 120 P 290:350";
    for (const std::string& bytes :
         {testing::ReadBytes(testing::Fixtures("import") / "dash_line.txt"),
          testing::ReadBytes(testing::Fixtures("import") / "column_rule.txt"), overlapping}) {
        const ListingSections sections = ReadAllListingBytes(bytes);
        EXPECT_GE(sections.size(), 2u);
        for (const auto& [name, section] : sections)
            ExpectSameSection(sections.Copy(section), ReadListingBytes(bytes, name), name);
    }
    const ListingSections both = ReadAllListingBytes(overlapping);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.GameCount(*both.Find("Adam Zet")), 2u);
    EXPECT_EQ(both.GameCount(*both.Find("Ewa Iks")), 1u);
    EXPECT_EQ(both.GamesHeld(), 2u) << "the game both sections read is held once";
}

TEST(ListingSections, OnlyTheWantedNamesAreRead) {
    const std::string bytes = testing::ReadBytes(testing::Fixtures("import") / "dash_line.txt");
    const ListingSections sections =
        ReadAllListingBytes(bytes, [](std::string_view name) { return name == "Adam Zet"; });
    ASSERT_EQ(sections.size(), 1u);
    ExpectSameSection(sections.Copy(*sections.Find("Adam Zet")),
                      ReadListingBytes(bytes, "Adam Zet"), "Adam Zet");
}

// Filler lines of about 50 bytes, size bytes in all.
std::string FillerLines(std::size_t size) {
    std::string filler;
    for (std::size_t line = 0; filler.size() < size; ++line) {
        const std::size_t length = std::min<std::size_t>(49 + line % 7, size - filler.size() - 1);
        filler.append(length, 'x').append("\n");
    }
    return filler;
}

// A listing file is read in pieces of 256 KiB, and the lines before a separator are kept while
// the next piece comes: wherever a piece ends (in the header, the lines after it, the separator,
// a game line), when the header line is longer than a piece and when the last line has no line
// feed, the file gives what its bytes held whole give, line numbers included.
TEST(ListingFile, ReadInPiecesGivesWhatItsBytesGive) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    const std::string dashes(62, '-');
    const std::string rule =
        "----- ----- ----------------------------------- ------- - --------- -----";
    const std::string dashSection = "1 Jan Kowalski 145\r\n\r\nRn St Pl\r\n" + dashes +
                                    "\r\n1 2 3 Ewa Iks 100 W 350:300\r\n"
                                    "2 2 3 Ola Ygrek abc W 1:2\r\n3 2 3 Ola Ygrek 99 W 1:2\r\n\r\n";
    const std::string columnSection = "Jan Kowalski 145.5\nNr St Przeciwnik\n\n" + rule +
                                      "\n1 2 Ewa Iks 100.0 W 350:300 300\n"
                                      "2 2 Ewa Iks x W 1:2 3\n3 2 Ola Ygrek 99.5 W 1:2 3\n\n";
    std::vector<std::string> listings;
    for (std::size_t before = kPiece - 150; before <= kPiece + 3; before += 3) {
        listings.push_back(FillerLines(before) + dashSection);
        listings.push_back(FillerLines(before) + columnSection);
    }
    // The file's last line, a game line without a line feed, is no game; here it ends a piece.
    const std::string openSection = dashSection.substr(0, dashSection.size() - 2);
    const std::string lastLine = "4 2 3 Ewa Iks 100 W 1:2";
    listings.push_back(FillerLines(kPiece - openSection.size() - lastLine.size()) + openSection +
                       lastLine);
    // After a byte-order mark, Windows-1250 after all ("ł"): read on from the mark's end.
    listings.push_back("\xEF\xBB\xBF\xb3\n" + FillerLines(kPiece - 40) + dashSection);
    listings.push_back("1 Jan Kowalski 150 " + std::string(kPiece + 1000, 'x') + "\n\n\n" + dashes +
                       "\n1 2 3 Ewa Iks 100 W 1:2\n\n");

    testing::ScratchDirectory directory;
    const std::filesystem::path path = directory.path() / "lista.txt";
    for (const std::string& bytes : listings) {
        testing::WriteBytes(path, bytes);
        const std::string what = "a listing of " + std::to_string(bytes.size()) + " bytes";
        const ListingSection fromFile = ReadListing(path, "Jan Kowalski");
        EXPECT_TRUE(fromFile.found) << what;
        ExpectSameSection(fromFile, ReadListingBytes(bytes, "Jan Kowalski"), what);
        const ListingSections all = ReadAllListing(path);
        const ListingSections::Section* section = all.Find("Jan Kowalski");
        ASSERT_NE(section, nullptr) << what;
        ExpectSameSection(all.Copy(*section), fromFile, what);
    }
}

// Forty section headers in a row, each section reading on over the next ones and the same 300
// game lines; forty-one players, two of them of one name. Each player's section has every
// game, yet the plan holds each line's game once.
TEST(ClubImportPlan, HoldsEachLineOnceHoweverManySectionsAndPlayersTakeIt) {
    constexpr std::size_t kSections = 40;
    constexpr std::size_t kGames = 300;
    const std::string dashes(62, '-');
    std::string listing;
    Players players;
    for (std::size_t i = 0; i < kSections; ++i) {
        const std::string name = "Gracz " + std::string{static_cast<char>('A' + i / 26),
                                                        static_cast<char>('a' + i % 26)};
        listing += std::to_string(i + 1) + " " + name +
                   " 120 and a long tail\nRn St Pl Przeciwnik Rank\n" +
                   "Rn St Pl Przeciwnik Rank\n" + dashes + "\n";
        players.push_back(Player_{name, "katalog", {}});
    }
    players.push_back(Player_{players.front().name, "drugi", {}});
    for (std::size_t round = 1; round <= kGames; ++round)
        listing += std::to_string(round) + " 5 2 Ewa Iks 130 W 350:290\n";

    const ClubImportPlan plan =
        PlanClubImport(players, ReadAllListingBytes(listing, PlayerNames(players)),
                       MakeClubTour("Puchar", 45000.0), false);
    ASSERT_EQ(plan.players.size(), kSections + 1);
    for (const PlayerImport& entry : plan.players) EXPECT_EQ(entry.games, kGames);
    EXPECT_EQ(plan.players.front().section, plan.players.back().section);
    EXPECT_EQ(plan.sections.size(), kSections);
    EXPECT_EQ(plan.sections.GamesHeld(), kGames);
    const ListingSection last = plan.sections.Copy(*plan.players[kSections - 1].section);
    EXPECT_EQ(last.games.size(), kGames);
    EXPECT_EQ(last.skippedLines, 0u);
}

}  // namespace
}  // namespace rach::import
