// The stats directory of one player with 1,000,000 games (20,000 tournaments × 50 games): the
// whole GenerateStatsPages against a floor that walks the games once and writes the same sixteen
// pages, byte for byte.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "floors.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "ratio_reporter.h"
#include "site/generators.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

using rach::testing::MakePlayers;
using rach::testing::ScratchDirectory;

// Holds the input and the expected output that both benchmarks share. Its constructor runs the
// generator once and reads the resulting pages back into memory, so the floor can later write
// those same bytes without formatting anything. One instance serves the whole run, and main builds
// it before any timing starts.
struct Fixture {
    ScratchDirectory directory{"bench"};
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    Player_ player;
    std::vector<std::pair<std::string, std::string>> pages;  // file name, bytes as written

    Fixture() {
        // The single player is moved out of the temporary list, which spares a copy of its million
        // games.
        player = std::move(MakePlayers({.players = 1,
                                        .toursPerPlayer = 20000,
                                        .gamesPerTour = 50,
                                        .opponentPool = 3000,
                                        .seed = 11})
                               .front());
        // This name places the pages under site/stats in the scratch directory, the path the loop
        // below reads from.
        player.directory = "site";
        const site::SiteWriter writer(directory.path(), player.directory);
        writer.CreateDirectory("");
        site::GenerateStatsPages(writer, player, dates);
        for (const char* page :
             {"index.html", "highsmall.html", "lowsmall.html", "highsmsum.html", "lowsmsum.html",
              "highopsmall.html", "lowopsmall.html", "highwin.html", "highloss.html", "lowwin.html",
              "lowloss.html", "highsmloss.html", "lowsmwin.html", "highsmoploss.html",
              "lowsmopwin.html", "tours.html"}) {
            // Declared inside the loop because bytes is moved into pages on each pass.
            std::string bytes, error;
            ReadWholeFile(directory.text() + "/site/stats/" + page, bytes, error);
            pages.emplace_back(page, std::move(bytes));
        }
    }
};

Fixture& Data() {
    // Built on the first call and kept until the program exits; later calls return the same
    // object.
    static Fixture fixture;
    return fixture;
}

void WalkOnceAndWriteFloor(benchmark::State& s) {
    // A directory of its own, so the floor does not overwrite the pages under site/stats.
    const std::string stats = Data().directory.text() + "/baseline";
    std::filesystem::create_directories(stats);
    for (auto _ : s) {
        std::int64_t sum = 0;
        for (const Tour_& tour : Data().player.tours)
            for (const Game_& game : tour.games) sum += game.score - game.opponentScore;
        // Without this the sum would be unused and the compiler could drop the whole walk, leaving
        // only the writing to be timed.
        benchmark::DoNotOptimize(sum);
        for (const auto& [name, bytes] : Data().pages)
            rach::testing::WriteBytes(stats + "/" + name, bytes);
    }
}

void GenerateStats(benchmark::State& s) {
    const site::SiteWriter writer(Data().directory.text(), Data().player.directory);
    for (auto _ : s) site::GenerateStatsPages(writer, Data().player, Data().dates);
}

// Wall-clock time is measured because time spent waiting for the disk would not show up as CPU
// time.
BENCHMARK(WalkOnceAndWriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(GenerateStats)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    InitializeInterleaved(argc, argv);
    std::size_t bytes = 0;
    // The first use of Data() is here, so the generation and reading back in the constructor stay
    // out of the first benchmark's time.
    for (const auto& page : Data().pages) bytes += page.second.size();
    std::printf("stats pages: %zu files, %.1f MB, 1,000,000 games, on %s\n", Data().pages.size(),
                static_cast<double>(bytes) / 1e6, FileSystemOf(Data().directory.path()).c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Beyond one walk and the writing: fourteen offers per game, the rows' formatting and the
    // pages' memory. A collection that sorted the games would go far past this.
    const bool ok = reporter.PrintRatio("GenerateStats", "WalkOnceAndWriteFloor", 3.0);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
