// The stats directory of a small fixture database, byte for byte against pages written by hand.

#include <gtest/gtest.h>

#include <set>

#include "model/database.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;

// The fixture player and the stats pages made of it.
const std::filesystem::path kGolden = rach::testing::Fixtures("site/stats") / "golden";

// The order here does not matter, as the names are compared as a set. A page added to the stats
// needs its name in this list and its expected bytes in a file of the same name under
// golden/expected.
const char* const kPages[] = {
    "index.html",    "highsmall.html",    "lowsmall.html",   "highsmsum.html",
    "lowsmsum.html", "highopsmall.html",  "lowopsmall.html", "highwin.html",
    "highloss.html", "lowwin.html",       "lowloss.html",    "highsmloss.html",
    "lowsmwin.html", "highsmoploss.html", "lowsmopwin.html", "tours.html",
};

TEST(StatsPagesGolden, FixtureSiteMatchesExpectedPagesByteForByte) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Players players = ParseDatabase(ReadBytes(kGolden / "stat.dat"), dates);
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_EQ(players.size(), 1u);
    const Player_& player = players.front();

    ScratchDirectory start;
    const SiteWriter writer(start.path(), player.directory);
    writer.CreateDirectory("");
    // Only the site's folder exists at this point, so the generation has to make stats on its own.
    GenerateStatsPages(writer, player, dates);

    // "stas" is the directory the fixture's player carries, spelled out here; another directory in
    // stat.dat needs this path changed in both tests.
    const std::filesystem::path stats = start.path() / "stas" / "stats";
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(stats))
        written.insert(entry.path().filename().string());
    // Equal sets catch both a missing page and a stray file left in the folder.
    EXPECT_EQ(written, std::set<std::string>(std::begin(kPages), std::end(kPages)));

    for (const char* page : kPages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadBytes(stats / page), ReadBytes(kGolden / "expected" / page));
    }
}

TEST(StatsPagesGolden, SecondRunIntoTheSameDirectoryRewritesThePages) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const Players players = ParseDatabase(ReadBytes(kGolden / "stat.dat"), dates);
    const Player_& player = players.front();

    ScratchDirectory start;
    const SiteWriter writer(start.path(), player.directory);
    writer.CreateDirectory("");
    // Made ahead, unlike in the test above, so that the old page can be put in it; the generation
    // then has to accept a folder that is already there.
    writer.CreateDirectory("stats");
    const std::filesystem::path stats = start.path() / "stas" / "stats";
    // These bytes are no page the generation makes, so the file cannot be kept as unchanged, and
    // the comparison below fails if any part of them is left.
    rach::testing::WriteBytes(
        stats / "tours.html",
        "a much longer page from some earlier generation that must not survive at all when the "
        "tournament summary is written again over it, byte for byte");
    GenerateStatsPages(writer, player, dates);
    EXPECT_EQ(ReadBytes(stats / "tours.html"), ReadBytes(kGolden / "expected" / "tours.html"));
}

}  // namespace
}  // namespace rach::site
