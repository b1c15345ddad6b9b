// A regenerated site whose unchanged pages were neither built nor read is byte for byte the
// site a fresh generation writes, whatever changed in between: the records, the settings, the
// pages on disk or the site's own state.

#include "site/site_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/date_time.h"
#include "platform/regional_dates.h"
#include "site/generators.h"
#include "site/names.h"
#include "site/site_writer.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/site_files.h"
#include "support/test_dates.h"

namespace rach::site {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ReadSite;
using rach::testing::ScratchDirectory;
using rach::testing::WaitForTheClockToPass;
using rach::testing::WriteBytes;

const DateTime kToday = EncodeDate(2024, 5, 2).value();

// Every page of the site dated an hour back (which no longer makes it look unchanged: its time
// of change stays).
void AgeSite(const fs::path& root) {
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().filename() != kSiteStateName)
            fs::last_write_time(entry.path(), past);
}

struct Inputs {
    Player_ player;
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    SiteOptions options;
};

// The site of in generated a while ago: every page older than its state, as a generation
// leaves them when the clock has moved on since the pages it wrote last.
void SettleSite(const ScratchDirectory& start, const Inputs& in) {
    const fs::path root = start.path() / in.player.directory;
    WaitForTheClockToPass(root);
    fs::remove(root / kSiteStatePath);
    GenerateSite(start.path(), in.player, in.dates, kToday, in.options);
}

Inputs SomeInputs() {
    Inputs inputs;
    inputs.player = std::move(
        rach::testing::MakePlayers(
            {.players = 1, .toursPerPlayer = 12, .gamesPerTour = 6, .opponentPool = 20, .seed = 3})
            .front());
    inputs.player.directory = "site";
    return inputs;
}

// The page of the first opponent of the last tournament.
fs::path SomePage(const Inputs& in, const fs::path& root) {
    return root / "players" / OpponentFileName(in.player.tours.back().games.front().opponent);
}

struct Change {
    const char* what;
    // Changes the records or settings, or the files of the site at root.
    std::function<void(Inputs&, const fs::path& root)> apply;
    bool keepsMost = true;  // most pages are then kept without being built
};

const Change kChanges[] = {
    {"a game of the first tournament edited",
     [](Inputs& in, const fs::path&) { in.player.tours.front().games.front().score += 7; }},
    {"a game's opponent rank edited",
     [](Inputs& in, const fs::path&) { in.player.tours.front().games.back().opponentRank += 1; }},
    {"an opponent renamed in one game",
     [](Inputs& in, const fs::path&) {
         in.player.tours.front().games.front().opponent = std::string("Zenon Nowy");
     }},
    {"a tournament's date changed",
     [](Inputs& in, const fs::path&) { in.player.tours.front().date += 1; }},
    {"a tournament renamed",
     [](Inputs& in, const fs::path&) { in.player.tours.back().name += " II"; }},
    {"a tournament's rank changed",
     [](Inputs& in, const fs::path&) { in.player.tours.back().rank += 3; }},
    {"a tournament added",
     [](Inputs& in, const fs::path&) {
         Tour_ tour = in.player.tours.front();
         tour.name = "Nowy";
         tour.date = in.player.tours.back().date + 7;
         in.player.tours.push_back(std::move(tour));
     }},
    {"the player renamed", [](Inputs& in, const fs::path&) { in.player.name += "ski"; }, false},
    {"the regional date format changed",
     [](Inputs& in, const fs::path&) { in.dates = rach::testing::TestDates("en_US"); }, false},
    {"Wykresy i bilanse switched on",
     [](Inputs& in, const fs::path&) { in.options.extras = true; }},
    {"a page removed by hand",
     [](Inputs& in, const fs::path& root) { fs::remove(SomePage(in, root)); }},
    {"a page edited by hand, its size kept",
     [](Inputs& in, const fs::path& root) {
         std::string bytes = ReadBytes(SomePage(in, root));
         bytes[bytes.size() / 2] ^= 1;
         WriteBytes(SomePage(in, root), bytes);
     }},
    {"a page edited by hand in the clock tick of the state",
     [](Inputs& in, const fs::path& root) {
         std::string bytes = ReadBytes(SomePage(in, root));
         bytes[bytes.size() / 2] ^= 1;
         WriteBytes(SomePage(in, root), bytes);
         // Both set alike: a system may keep times coarser than std::filesystem gives them.
         const auto tick = fs::last_write_time(root / kSiteStatePath);
         fs::last_write_time(SomePage(in, root), tick);
         fs::last_write_time(root / kSiteStatePath, tick);
     }},
    {"a page edited by hand, grown",
     [](Inputs& in, const fs::path& root) {
         WriteBytes(SomePage(in, root), ReadBytes(SomePage(in, root)) + "<p>moje</p>");
     }},
};

TEST(SiteState, EveryChangeRewritesWhatAFreshGenerationWrites) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        ScratchDirectory start;
        Inputs inputs = SomeInputs();
        const fs::path root = start.path() / "site";
        GenerateSite(start.path(), inputs.player, inputs.dates, kToday, inputs.options);
        SettleSite(start, inputs);
        change.apply(inputs, root);
        const PageCounts again =
            GenerateSite(start.path(), inputs.player, inputs.dates, kToday, inputs.options);

        ScratchDirectory fresh;
        GenerateSite(fresh.path(), inputs.player, inputs.dates, kToday, inputs.options);
        const auto expected = ReadSite(fresh.path() / "site");
        const auto site = ReadSite(root);
        EXPECT_TRUE(site == expected);
        for (const auto& [file, bytes] : expected)
            EXPECT_TRUE(site.contains(file) && site.at(file) == bytes) << file;
        EXPECT_EQ(again.written + again.kept, expected.size());
        if (change.keepsMost) {
            EXPECT_GT(again.kept, again.written);
        }
    }
}

// Pages edited by hand and dated back, so that only a trusted state would keep them: a state
// that is missing, damaged or of another version of the program is not trusted.
TEST(SiteState, OneThatCannotBeTrustedHasEveryPageBuilt) {
    const std::function<void(const fs::path&)> kStates[] = {
        [](const fs::path& state) { fs::remove(state); },
        [](const fs::path& state) {
            const std::string bytes = ReadBytes(state);
            WriteBytes(state, bytes.substr(0, bytes.size() - 5));
        },
        [](const fs::path& state) {
            std::string bytes = ReadBytes(state);
            bytes.replace(bytes.find(' '), 1, " 0.0.1-");
            WriteBytes(state, bytes);
        },
        [](const fs::path& state) {
            std::string bytes = ReadBytes(state);
            bytes[bytes.rfind('\t') + 1] = 'x';  // a digest that is not one
            WriteBytes(state, bytes);
        },
    };
    for (const auto& spoil : kStates) {
        SCOPED_TRACE(&spoil - kStates);
        ScratchDirectory start;
        const Inputs inputs = SomeInputs();
        const fs::path root = start.path() / "site";
        GenerateSite(start.path(), inputs.player, inputs.dates, kToday);
        const auto expected = ReadSite(root);
        for (const auto& entry : fs::directory_iterator(root / "players")) {
            std::string bytes = ReadBytes(entry.path());
            bytes[bytes.size() - 3] = 'X';
            WriteBytes(entry.path(), bytes);
        }
        AgeSite(root);
        spoil(root / kSiteStatePath);
        if (fs::exists(root / kSiteStatePath))
            fs::last_write_time(root / kSiteStatePath, fs::file_time_type::clock::now());
        GenerateSite(start.path(), inputs.player, inputs.dates, kToday);
        EXPECT_TRUE(ReadSite(root) == expected);
    }
}

// A generation killed after the state was written leaves a temporary file beside a page; the
// next one removes it though it keeps the page without building it.
TEST(SiteState, AKeptPageTakesTheTemporaryFileLeftBesideIt) {
    ScratchDirectory start;
    const Inputs inputs = SomeInputs();
    const fs::path root = start.path() / "site";
    GenerateSite(start.path(), inputs.player, inputs.dates, kToday);
    SettleSite(start, inputs);
    const fs::path page = SomePage(inputs, root);
    const fs::path leftover =
        page.parent_path() / ("." + page.filename().string() + ".rachowniki-tmp-a1B2c3");
    WriteBytes(leftover, "<html>urwane");
    const auto before = ReadSite(root);

    const PageCounts again = GenerateSite(start.path(), inputs.player, inputs.dates, kToday);
    EXPECT_EQ(again.written, 0u);
    EXPECT_FALSE(fs::exists(leftover));
    auto expected = before;
    expected.erase(fs::relative(leftover, root).generic_string());
    EXPECT_TRUE(ReadSite(root) == expected);
}

// How many of the pages the site's state lists the next generation would keep unbuilt.
std::size_t TrustedPages(const ScratchDirectory& start, const std::string& directory) {
    const std::string text = ReadBytes(start.path() / directory / kSiteStatePath);
    const auto state = ParseSiteState(text);
    if (!state) return 0;
    const SiteWriter writer(start.path(), directory);
    std::size_t trusted = 0;
    for (const PageRecord& record : state->records) {
        const std::string_view folder = record.suffix.substr(0, record.suffix.rfind('/'));
        trusted += writer.FindUnchanged(folder, record.inputs).has_value() ? 1 : 0;
    }
    return trusted;
}

// A score one point higher in the first game of the first tournament: its opponent's page
// changes but keeps its size, so only the times and the state tell it changed.
void ScoreOnePointUp(Inputs& in) { in.player.tours.front().games.front().score += 1; }
void ScoreOnePointDown(Inputs& in) { in.player.tours.front().games.front().score -= 1; }

fs::path ChangedPage(const Inputs& in, const fs::path& root) {
    return root / "players" / OpponentFileName(in.player.tours.front().games.front().opponent);
}

enum class Trusted { every, allButTheChanged, none };

struct Tampering {
    const char* what;
    // Done to the settled site at root of in, which it may generate again with other records;
    // in ends as the records of the last generation.
    std::function<void(const ScratchDirectory& start, Inputs& in, const fs::path& root)> apply;
    Trusted trusted;  // the opponent pages the next generation keeps unbuilt
};

// The state as it was, put back after the records changed and were generated, and then the
// records put back too: the state lists the changed page as its old bytes.
void WithTheStateOfBefore(const ScratchDirectory& start, Inputs& in,
                          const std::function<void(const fs::path& state)>& takeAside,
                          const std::function<void(const fs::path& state)>& putBack) {
    const fs::path state = start.path() / in.player.directory / kSiteStatePath;
    takeAside(state);
    ScoreOnePointUp(in);
    GenerateSite(start.path(), in.player, in.dates, kToday, in.options);
    putBack(state);
    ScoreOnePointDown(in);
}

// Where a state is taken aside: beside the site root, out of the site.
fs::path Aside(const fs::path& state) {
    return state.parent_path().parent_path().parent_path() / "stan-kopia";
}

const Tampering kTamperings[] = {
    {"nothing", [](const ScratchDirectory&, Inputs&, const fs::path&) {}, Trusted::every},
    {"a page edited, its size and modification time given back",
     [](const ScratchDirectory&, Inputs& in, const fs::path& root) {
         const fs::path page = ChangedPage(in, root);
         const auto time = fs::last_write_time(page);
         std::string bytes = ReadBytes(page);
         bytes[bytes.size() / 2] ^= 1;
         WriteBytes(page, bytes);
         fs::last_write_time(page, time);
     },
     Trusted::allButTheChanged},
    {"a page edited, then the state touched",
     [](const ScratchDirectory&, Inputs& in, const fs::path& root) {
         std::string bytes = ReadBytes(ChangedPage(in, root));
         bytes[bytes.size() / 2] ^= 1;
         WriteBytes(ChangedPage(in, root), bytes);
         fs::last_write_time(root / kSiteStatePath, fs::file_time_type::clock::now());
     },
     Trusted::none},
    {"the state copied back over the newer one (cp)",
     [](const ScratchDirectory& start, Inputs& in, const fs::path&) {
         WithTheStateOfBefore(
             start, in, [](const fs::path& state) { fs::copy_file(state, Aside(state)); },
             [](const fs::path& state) { WriteBytes(state, ReadBytes(Aside(state))); });
     },
     Trusted::none},
    {"the state copied back over the newer one, its times kept (cp -p)",
     [](const ScratchDirectory& start, Inputs& in, const fs::path&) {
         WithTheStateOfBefore(
             start, in,
             [](const fs::path& state) {
                 fs::copy_file(state, Aside(state));
                 fs::last_write_time(Aside(state), fs::last_write_time(state));
             },
             [](const fs::path& state) {
                 WriteBytes(state, ReadBytes(Aside(state)));
                 fs::last_write_time(state, fs::last_write_time(Aside(state)));
             });
     },
     Trusted::none},
    {"the state restored from a backup as a new file, its times kept",
     [](const ScratchDirectory& start, Inputs& in, const fs::path&) {
         WithTheStateOfBefore(
             start, in,
             [](const fs::path& state) {
                 fs::copy_file(state, Aside(state));
                 fs::last_write_time(Aside(state), fs::last_write_time(state));
             },
             [](const fs::path& state) {
                 fs::remove(state);
                 fs::rename(Aside(state), state);
             });
     },
     Trusted::none},
    {"the state moved away and back",
     [](const ScratchDirectory& start, Inputs& in, const fs::path&) {
         WithTheStateOfBefore(
             start, in, [](const fs::path& state) { fs::rename(state, Aside(state)); },
             [](const fs::path& state) { fs::rename(Aside(state), state); });
     },
     // The very file written, but before the changed page was written again.
     Trusted::allButTheChanged},
};

// Whatever was done to the pages or the state, a generation leaves every page as a fresh one
// writes it; what it keeps unbuilt is only what nothing touched since the state was written.
TEST(SiteState, TamperedPagesOrStateAreBuiltAgain) {
    for (const Tampering& tampering : kTamperings) {
        SCOPED_TRACE(tampering.what);
        ScratchDirectory start;
        Inputs inputs = SomeInputs();
        const fs::path root = start.path() / "site";
        GenerateSite(start.path(), inputs.player, inputs.dates, kToday, inputs.options);
        SettleSite(start, inputs);
        const std::uintmax_t size = fs::file_size(ChangedPage(inputs, root));
        const std::size_t pages = TrustedPages(start, "site");
        ASSERT_GT(pages, 1u);
        tampering.apply(start, inputs, root);
        ASSERT_EQ(fs::file_size(ChangedPage(inputs, root)), size);

        const std::size_t trusted = TrustedPages(start, "site");
        const PageCounts again =
            GenerateSite(start.path(), inputs.player, inputs.dates, kToday, inputs.options);
        switch (tampering.trusted) {
            case Trusted::every:
                EXPECT_EQ(trusted, pages);
                EXPECT_EQ(again.written, 0u);
                break;
            case Trusted::allButTheChanged: EXPECT_EQ(trusted, pages - 1); break;
            case Trusted::none: EXPECT_EQ(trusted, 0u); break;
        }

        ScratchDirectory fresh;
        GenerateSite(fresh.path(), inputs.player, inputs.dates, kToday, inputs.options);
        EXPECT_TRUE(ReadSite(root) == ReadSite(fresh.path() / "site"));
        EXPECT_EQ(ReadBytes(ChangedPage(inputs, root)),
                  ReadBytes(ChangedPage(inputs, fresh.path() / "site")));
    }
}

TEST(SiteState, ReadsBackWhatItWritesAndNothingCutShort) {
    const std::string suffixes[] = {"players/a.html", "players/b.html", "players/bad\tname.html"};
    const std::vector<PageRecord> records = {{suffixes[0], {1, 2}, 300, {}},
                                             {suffixes[1], {~0ull, 0}, 0, {}},
                                             {suffixes[2], {5, 6}, 7, {}}};
    const FileIdentity self{0xFD01, ~0ull, -1'700'000'000'123'456'789};
    const std::string text = FormatSiteState(records, self);
    const auto back = ParseSiteState(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->self, self);
    // A name with a tab cannot be told: that page is always built.
    ASSERT_EQ(back->records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back->records[i].suffix, records[i].suffix);
        EXPECT_EQ(back->records[i].inputs, records[i].inputs);
        EXPECT_EQ(back->records[i].size, records[i].size);
    }
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(ParseSiteState(text.substr(0, cut)).has_value()) << cut;
    EXPECT_FALSE(ParseSiteState(text + "x").has_value());
}

TEST(SiteState, DigestsTellTextsInARowApart) {
    EXPECT_FALSE(PageDigest().Add("ab").Add("c").Finish() ==
                 PageDigest().Add("a").Add("bc").Finish());
    EXPECT_FALSE(PageDigest().Add(std::int64_t{1}).Finish() ==
                 PageDigest().Add(std::int64_t{2}).Finish());
    EXPECT_TRUE(PageDigest().Add("Jan Kowalski").Add(1.5).Finish() ==
                PageDigest().Add("Jan Kowalski").Add(1.5).Finish());
}

}  // namespace
}  // namespace rach::site
