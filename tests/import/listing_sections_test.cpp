// All sections of a listing from one reading are what the search for each name finds.

#include <gtest/gtest.h>

#include <string>

#include "import/listing_reader.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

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
            ExpectSameSection(section, ReadListingBytes(bytes, name), name);
    }
    const ListingSections both = ReadAllListingBytes(overlapping);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.at("Adam Zet").games.size(), 2u);
    EXPECT_EQ(both.at("Ewa Iks").games.size(), 1u);
}

TEST(ListingSections, OnlyTheWantedNamesAreRead) {
    const std::string bytes = testing::ReadBytes(testing::Fixtures("import") / "dash_line.txt");
    const ListingSections sections =
        ReadAllListingBytes(bytes, [](std::string_view name) { return name == "Adam Zet"; });
    ASSERT_EQ(sections.size(), 1u);
    ExpectSameSection(sections.at("Adam Zet"), ReadListingBytes(bytes, "Adam Zet"), "Adam Zet");
}

}  // namespace
}  // namespace rach::import
