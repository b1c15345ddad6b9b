// A club's scale: generate --all of 2,000 players (1,000,000 games) on every core against one
// core, and import-all of a 200-section listing into the 1,000,000-game database against its
// floor: reading stat.dat and the listing and writing the new stat.dat's bytes durably.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "floors.h"
#include "import/club_import.h"
#include "import/listing_reader.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/usable_cores.h"
#include "ratio_reporter.h"
#include "site/site_batch.h"
#include "site/site_state.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

using rach::testing::SyntheticName;

// MakeListing steps through the players by kPlayers / kSections, so this must not fall below
// kSections: a step of 0 would name the same player in each section.
constexpr int kPlayers = 2000;
constexpr int kSections = 200;
constexpr int kGamesPerSection = 10;

// A dash-line listing with the sections of every tenth player.
std::string MakeListing() {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> rating(100, 200);
    std::uniform_int_distribution<int> points(150, 550);
    std::string text = "Wyniki zawodników turnieju\n\n";
    for (int section = 0; section < kSections; ++section) {
        // Steps of 2000 / 200 = 10 take players 0, 10, 20 and so on up to 1990, so each section
        // belongs to a different index.
        const auto player = static_cast<std::uint32_t>(section * (kPlayers / kSections));
        text += std::to_string(section + 1) + " " + SyntheticName(player) + " " +
                std::to_string(rating(random)) + "\n";
        text += "Rn St Pl Przeciwnik                          Rank Wynik\n\n";
        text += std::string(62, '-') + "\n";
        for (int round = 1; round <= kGamesPerSection; ++round) {
            // The offset runs from 37 to 370, below kPlayers, so a player never gets his own index
            // as rival. The remainder wraps at the end: player 1990 in round 1 gives 2027 % 2000 =
            // 27.
            const std::string rival = SyntheticName(static_cast<std::uint32_t>(
                (player + static_cast<std::uint32_t>(round) * 37) % kPlayers));
            text += std::to_string(round) + " 12 3 " + rival + " " +
                    std::to_string(rating(random)) + " W " + std::to_string(points(random)) + ":" +
                    std::to_string(points(random)) + "\n";
        }
        text += "\n";
    }
    return text;
}

// What import-all does between the load and the save; false when a section was not planned.
bool ImportListing(State& state, const std::string& listing);

struct Fixture {
    rach::testing::ScratchDirectory directory{"bench-club"};
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    Players players = rach::testing::MakePlayers({.players = kPlayers,
                                                  .toursPerPlayer = 50,
                                                  .gamesPerTour = 10,
                                                  .opponentPool = 5000,
                                                  .seed = 7});
    std::string database = FormatDatabase(players, dates);
    std::string listing = directory.text() + "/wyniki.txt";
    std::vector<const Player_*> chosen;
    std::size_t cores = UsableCores();
    std::string imported;  // stat.dat's bytes after the import

    Fixture() {
        rach::testing::WriteBytes(DatabasePath(directory.path()), database);
        rach::testing::WriteBytes(listing, MakeListing());
        for (const Player_& player : players) chosen.push_back(&player);
        State state;
        state.players = players;
        ImportListing(state, listing);
        imported = FormatDatabase(state.players, dates);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Reads the listing by the names in state, plans the import and applies it. ApplyClubImport gets
// the plan alone and reaches the records through it, so state.players must stay in place between
// the two calls.
bool ImportListing(State& state, const std::string& listing) {
    import::ListingSections sections =
        import::ReadAllListing(listing, import::PlayerNames(state.players));
    import::ClubImportPlan plan = import::PlanClubImport(
        state.players, std::move(sections), import::MakeClubTour("Puchar Klubu", 40000.0), false);
    // With fewer than 200 players to change, the import would do less work than the figure claims,
    // so nothing is applied and the caller is told.
    if (plan.Changing() != kSections) return false;
    import::ApplyClubImport(plan);
    return true;
}

// Every site gone, so that each generation writes all of its pages.
void RemoveSites(benchmark::State& s) {
    s.PauseTiming();
    const std::filesystem::path start = Data().directory.path();
    // Only folders go: stat.dat and the listing lie beside them as plain files and are kept.
    for (const auto& entry : std::filesystem::directory_iterator(start))
        if (entry.is_directory()) std::filesystem::remove_all(entry.path());
    s.ResumeTiming();
}

// fresh: every site removed before each generation (all pages written); else generated over
// the sites as the last generation left them (every page kept).
void GenerateAll(benchmark::State& s, std::size_t jobs, bool fresh) {
    Fixture& data = Data();
    // In a random order the sites may not exist yet when this starts, so an untimed generation on
    // all cores puts them in place before the loop.
    if (!fresh)
        site::GenerateSites(data.directory.text(), data.chosen, data.dates,
                            rach::testing::TestToday(), {}, data.cores);
    for (auto _ : s) {
        if (fresh) RemoveSites(s);
        const std::vector<std::string> failures = site::GenerateSites(
            data.directory.text(), data.chosen, data.dates, rach::testing::TestToday(), {}, jobs);
        // An empty string counts as success, so a single non-empty one fails the benchmark.
        if (std::any_of(failures.begin(), failures.end(),
                        [](const std::string& failure) { return !failure.empty(); }))
            s.SkipWithError("a site failed");
    }
}

// One player's site as the generation writes it, for the floor: its folders and files.
struct SiteFiles {
    std::vector<std::filesystem::path> directories;  // relative, parents first
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    std::size_t bytes = 0;
};

const SiteFiles& TemplateSite() {
    static const SiteFiles site = [] {
        namespace fs = std::filesystem;
        SiteFiles result;
        const std::string root = Data().directory.text() + "/template";
        fs::create_directories(root);
        site::GenerateSites(root, {Data().chosen.front()}, Data().dates, rach::testing::TestToday(),
                            {}, 1);
        const fs::path site = fs::path(root) / Data().chosen.front()->directory;
        result.directories.emplace_back();
        for (const auto& entry : fs::recursive_directory_iterator(site)) {
            const fs::path relative = fs::relative(entry.path(), site);
            if (entry.is_directory()) {
                result.directories.push_back(relative);
            } else if (relative != site::kSiteStatePath) {
                result.files.emplace_back(relative, rach::testing::ReadBytes(entry.path()));
                result.bytes += result.files.back().second.size();
            }
        }
        fs::remove_all(root);
        return result;
    }();
    return site;
}

// The floor of generate --all: as many sites as the club has, each with the files of its first
// player's site (the club's sites are alike), written as a minimal program would on `jobs`
// threads, each thread taking the next site and writing its folders and files
// (WriteFilesAsAMinimalProgram).
void WriteSameSites(benchmark::State& s, std::size_t jobs) {
    namespace fs = std::filesystem;
    const SiteFiles& site = TemplateSite();
    const fs::path root = Data().directory.path() / "floor";
    for (auto _ : s) {
        // The generated sites go as well: the RAM file system holds one club's sites at a time.
        RemoveSites(s);
        s.PauseTiming();
        fs::create_directories(root);
        s.ResumeTiming();
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        const auto work = [&] {
            for (std::size_t i; (i = next++) < Data().chosen.size();) {
                const fs::path siteRoot = root / std::to_string(i);
                std::error_code ec;
                for (const fs::path& directory : site.directories)
                    fs::create_directory(siteRoot / directory, ec);
                if (!WriteFilesAsAMinimalProgram(siteRoot, site.directories, site.files, 1))
                    failed = true;
            }
        };
        std::vector<std::thread> threads;
        for (std::size_t t = 1; t < jobs; ++t) threads.emplace_back(work);
        work();
        for (std::thread& thread : threads) thread.join();
        if (failed) return s.SkipWithError("floor write failed");
    }
    fs::remove_all(root);
}

void WriteSameSitesFloor(benchmark::State& s) { WriteSameSites(s, Data().cores); }

// main joins GenerateAll or RegenerateAll with Sequential or Cores to find these figures, so the
// four names must keep that pattern.
void GenerateAllSequential(benchmark::State& s) { GenerateAll(s, 1, true); }
void GenerateAllCores(benchmark::State& s) { GenerateAll(s, Data().cores, true); }
void RegenerateAllSequential(benchmark::State& s) { GenerateAll(s, 1, false); }
void RegenerateAllCores(benchmark::State& s) { GenerateAll(s, Data().cores, false); }

void RestoreDatabase(benchmark::State& s) {
    s.PauseTiming();
    rach::testing::WriteBytes(DatabasePath(Data().directory.text()), Data().database);
    s.ResumeTiming();
}

void ReadWriteFloor(benchmark::State& s) {
    Fixture& data = Data();
    const std::string directory = data.directory.text();
    const std::string path = DatabasePath(directory).string();
    for (auto _ : s) {
        RestoreDatabase(s);
        if (ReadAndCountLines(path).lines < 0 || ReadAndCountLines(data.listing).lines < 0)
            return s.SkipWithError("floor read failed");
        // Writes the import's result as worked out in Fixture, not the bytes just read, so that
        // the floor covers the file an import has to put on the disk.
        if (!WriteSyncRename(directory, path, data.imported))
            return s.SkipWithError("floor write failed");
    }
}

void ImportAll(benchmark::State& s) {
    Fixture& data = Data();
    for (auto _ : s) {
        RestoreDatabase(s);
        State state;
        state.startDirectory = data.directory.text();
        LoadDatabase(state, data.dates);
        if (!ImportListing(state, data.listing)) s.SkipWithError("not every section planned");
        SaveDatabase(state, data.dates, rach::testing::TestNow());
        // The command leaves its records to the end of the process (StateLeftToExit).
        s.PauseTiming();
        { const State freed = std::move(state); }
        s.ResumeTiming();
    }
}

// The listing's share of ImportAll: its reading for the database's names and the plan.
void ImportAllListing(benchmark::State& s) {
    Fixture& data = Data();
    for (auto _ : s) {
        import::ClubImportPlan plan = import::PlanClubImport(
            data.players, import::ReadAllListing(data.listing, import::PlayerNames(data.players)),
            import::MakeClubTour("Puchar Klubu", 40000.0), false);
        if (plan.Changing() != kSections) s.SkipWithError("not every section planned");
        benchmark::DoNotOptimize(plan.players.data());
    }
}

// Repetitions run interleaved at random, so each operation and its baseline share whatever load
// the machine has.
BENCHMARK(GenerateAllSequential)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(GenerateAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(WriteSameSitesFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(RegenerateAllSequential)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(RegenerateAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(ImportAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(ReadWriteFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(ImportAllListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    constexpr double kParallelLimit = 1.5;
    constexpr double kImportLimit = 2.0;
    constexpr double kSameFilesLimit = 1.3;
    InitializeInterleaved(argc, argv);
    Fixture& data = Data();
    std::printf("stat.dat: %.1f MB, 1,000,000 games; %zu cores; sites and stat.dat on %s\n",
                static_cast<double>(data.database.size()) / 1e6, data.cores,
                FileSystemOf(data.directory.path()).c_str());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = true;
    for (const char* kind : {"GenerateAll", "RegenerateAll"}) {
        const std::string name = kind;
        const double sequential = reporter.Seconds(name + "Sequential");
        const double parallel = reporter.Seconds(name + "Cores");
        if (sequential <= 0 || parallel <= 0) continue;
        const double ideal = sequential / static_cast<double>(data.cores);
        const double ratio = parallel / ideal;
        // Fresh sites are bound by the kernel's locks on making files, which a minimal program
        // meets as much (WriteSameSitesFloor below, the target of a fresh generation): their
        // speed-up is printed, not held to the cores.
        const bool held = name == "RegenerateAll";
        const bool met = !held || ratio <= kParallelLimit;
        ok = met && ok;
        char target[64];
        std::snprintf(target, sizeof target, held ? "target <= %.2fx" : "no target",
                      kParallelLimit);
        std::printf(
            "median %sCores %9.2f ms on %zu cores / (%sSequential %9.2f ms / %zu) = %5.2fx "
            "(%s)%s; speed-up %.2fx\n",
            kind, parallel * 1e3, data.cores, kind, sequential * 1e3, data.cores, ratio, target,
            held ? (met ? " ok" : " OVER") : "", sequential / parallel);
    }
    // The same files written on the same cores: 1.0x is a generation that costs only its writes.
    std::printf("floor: %zu sites of %zu files, %.1f MB each\n", data.chosen.size(),
                TemplateSite().files.size(), static_cast<double>(TemplateSite().bytes) / 1e6);
    ok = reporter.PrintRatio("GenerateAllCores", "WriteSameSitesFloor", kSameFilesLimit) && ok;
    PrintCoresAndLoad();
    ok = reporter.PrintRatio("ImportAll", "ReadWriteFloor", kImportLimit) && ok;
    reporter.PrintRatioNote("ImportAllListing", "ImportAll", "the listing's share");
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
