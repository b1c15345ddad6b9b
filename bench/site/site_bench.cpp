// The site of one player with 20,000 games against 3,000 opponents: generating it against a
// baseline that writes the same files with the same bytes, plus the ordering of the opponents
// alone, to show it does not dominate; and the same site with "Wykresy i bilanse" against it
// without. Also the club page of a database of 2,000 players who meet one another.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "floors.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "platform/usable_cores.h"
#include "ratio_reporter.h"
#include "site/generators.h"
#include "site/names.h"
#include "site/site_state.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

using rach::testing::MakePlayers;
using rach::testing::ScratchDirectory;

namespace fs = std::filesystem;

constexpr int kTours = 1000;
constexpr int kGamesPerTour = 20;
constexpr int kOpponents = 3000;

struct Fixture {
    ScratchDirectory directory{"bench"};
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    DateTime today = EncodeDate(2024, 10, 15).value();
    Player_ player;
    std::vector<std::pair<fs::path, std::string>> files;  // relative path, bytes of one generation
    std::vector<fs::path> directories;                    // relative, parents first
    std::size_t opponents = 0;

    Fixture() {
        player = std::move(MakePlayers({.players = 1,
                                        .toursPerPlayer = kTours,
                                        .gamesPerTour = kGamesPerTour,
                                        .opponentPool = kOpponents,
                                        .seed = 11})
                               .front());
        player.directory = "site";
        // As a loaded database holds them: the games against one opponent share the name's text.
        std::map<std::string, SharedText> names;
        for (Tour_& tour : player.tours)
            for (Game_& game : tour.games)
                game.opponent =
                    names.try_emplace(std::string(game.opponent), game.opponent).first->second;
        site::GenerateSite(directory.path(), player, dates, today);
        const fs::path root = directory.path() / "site";
        directories.emplace_back();
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (entry.is_directory()) {
                directories.push_back(relative);
                continue;
            }
            // The site's state is the program's own, not a page: no floor writes it.
            if (relative == site::kSiteStatePath) continue;
            files.emplace_back(relative, rach::testing::ReadBytes(entry.path()));
        }
        for (const auto& entry : fs::directory_iterator(root / "players"))
            opponents += entry.is_regular_file() ? 1 : 0;
        --opponents;  // the index
        fs::remove_all(root);
    }

    // Each run writes into a site root of its own, so no run waits for the disk to finish
    // with the files of the one before.
    std::string FreshRoot(int run) const {
        const std::string name = "site" + std::to_string(run);
        fs::remove_all(directory.path() / ("site" + std::to_string(run - 1)));
        return name;
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// The reference loop: whole paths, fopen, one thread.
void WriteSameFilesReference(benchmark::State& s) {
    int run = 0;
    std::size_t bytes = 0;
    for (auto _ : s) {
        s.PauseTiming();
        const fs::path root = Data().directory.path() / Data().FreshRoot(++run);
        for (const fs::path& directory : Data().directories) fs::create_directory(root / directory);
        s.ResumeTiming();
        bytes = 0;
        for (const auto& [path, text] : Data().files) {
            // Beside the page, then in its place: the steps that keep a page whole.
            const fs::path temporary =
                root / path.parent_path() / TemporaryName(path.filename().string(), "bench0");
            std::FILE* file = std::fopen(temporary.c_str(), "wbx");
            if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                s.SkipWithError("baseline write failed");
                if (file) std::fclose(file);
                return;
            }
            if (std::fclose(file) != 0 || std::rename(temporary.c_str(), (root / path).c_str())) {
                s.SkipWithError("baseline rename failed");
                return;
            }
            bytes += text.size();
        }
    }
    Data().FreshRoot(run + 1);
    s.counters["files"] = static_cast<double>(Data().files.size());
    s.counters["bytes"] = static_cast<double>(bytes);
}

// The floor: the site's files written into a new root as a minimal program would, on `threads`
// threads (WriteFilesAsAMinimalProgram). The floor is the fastest of the thread counts measured.
void WriteSameFilesOn(benchmark::State& s, std::size_t threads) {
    int run = 0;
    for (auto _ : s) {
        s.PauseTiming();
        const fs::path root = Data().directory.path() / Data().FreshRoot(++run);
        for (const fs::path& directory : Data().directories) fs::create_directory(root / directory);
        s.ResumeTiming();
        const bool failed =
            !WriteFilesAsAMinimalProgram(root, Data().directories, Data().files, threads);
        if (failed) return s.SkipWithError("floor write failed");
    }
    Data().FreshRoot(run + 1);
}

// The thread counts the floor is measured on: 1, 2, 4, 8, up to the usable cores.
std::vector<std::size_t> FloorThreadCounts() {
    std::vector<std::size_t> counts;
    for (std::size_t t = 1; t <= std::min<std::size_t>(8, UsableCores()); t *= 2)
        counts.push_back(t);
    return counts;
}

std::string FloorName(std::size_t threads) {
    return "WriteSameFilesFloor" + std::to_string(threads) + "Threads";
}

// The site generated once, outside the timing, into a root of its own.
const std::string& UnchangedRoot() {
    static const std::string name = [] {
        Player_ player = Data().player;
        player.directory = "unchanged";
        site::GenerateSite(Data().directory.text(), player, Data().dates, Data().today);
        return player.directory;
    }();
    return name;
}

void RegenerateUnchangedSite(benchmark::State& s) {
    Player_ player = Data().player;
    player.directory = UnchangedRoot();
    site::PageCounts pages;
    for (auto _ : s)
        pages = site::GenerateSite(Data().directory.text(), player, Data().dates, Data().today);
    if (pages.written != 0) s.SkipWithError("a page of the unchanged site was written");
    s.counters["kept"] = static_cast<double>(pages.kept);
}

// The player after one more tournament (20 games against opponents met before), and the files
// of its site whose bytes that tournament changes, with their old bytes (empty for a new file).
struct OneMoreTournament {
    Player_ player;
    std::vector<std::pair<fs::path, std::string>> changed;  // relative path, new bytes
    std::vector<std::pair<fs::path, std::string>> before;   // relative path, old bytes
    std::string root;
};

const OneMoreTournament& AfterOneTournament() {
    static const OneMoreTournament after = [] {
        OneMoreTournament result;
        result.player = Data().player;
        Tour_ tour{"Nowy turniej", result.player.tours.back().date + 14, 150, {}};
        for (const Game_& game : result.player.tours.front().games) tour.games.push_back(game);
        result.player.tours.push_back(std::move(tour));
        result.player.directory = "probe";
        site::GenerateSite(Data().directory.text(), result.player, Data().dates, Data().today);
        const fs::path probe = Data().directory.path() / "probe";
        std::map<fs::path, const std::string*> old;
        for (const auto& [path, text] : Data().files) old[path] = &text;
        for (const auto& entry : fs::recursive_directory_iterator(probe)) {
            if (!entry.is_regular_file()) continue;
            const fs::path relative = fs::relative(entry.path(), probe);
            std::string bytes = rach::testing::ReadBytes(entry.path());
            const auto known = old.find(relative);
            if (known != old.end() && *known->second == bytes) continue;
            if (relative == site::kSiteStatePath) continue;
            result.before.emplace_back(relative, known != old.end() ? *known->second : "");
            result.changed.emplace_back(relative, std::move(bytes));
        }
        fs::remove_all(probe);
        // The existing site: the one before the tournament.
        Player_ existing = Data().player;
        existing.directory = result.root = "existing";
        site::GenerateSite(Data().directory.text(), existing, Data().dates, Data().today);
        result.player.directory = result.root;
        return result;
    }();
    return after;
}

// Puts the existing site back as it was before the tournament: its pages, then its state, as a
// generation writes it (a state written by hand names no file of its own and is not trusted).
// The pages are put back in place first, so that the generation finds them as it would write
// them and writes none: their folders stay as the run before left them, older than the state.
void RestoreExistingSite(const OneMoreTournament& after) {
    const fs::path root = Data().directory.path() / after.root;
    for (const auto& [path, text] : after.before) {
        if (text.empty())
            fs::remove(root / path);
        else
            rach::testing::WriteBytes(root / path, text);
    }
    Player_ existing = Data().player;
    existing.directory = after.root;
    site::GenerateSite(Data().directory.text(), existing, Data().dates, Data().today);
}

void RegenerateAfterOneTournament(benchmark::State& s) {
    const OneMoreTournament& after = AfterOneTournament();
    site::PageCounts pages;
    for (auto _ : s) {
        s.PauseTiming();
        RestoreExistingSite(after);
        s.ResumeTiming();
        pages =
            site::GenerateSite(Data().directory.text(), after.player, Data().dates, Data().today);
    }
    // The changed pages and the state.
    if (pages.written != after.changed.size() + 1) s.SkipWithError("other pages than the changed");
    s.counters["written"] = static_cast<double>(pages.written);
    s.counters["kept"] = static_cast<double>(pages.kept);
}

// The floor of that: only the changed pages written, each beside itself and renamed.
void WriteChangedPagesFloor(benchmark::State& s) {
    const OneMoreTournament& after = AfterOneTournament();
    const fs::path root = Data().directory.path() / after.root;
    for (auto _ : s) {
        s.PauseTiming();
        RestoreExistingSite(after);
        s.ResumeTiming();
        for (const auto& [path, text] : after.changed) {
            const fs::path temporary =
                root / path.parent_path() / TemporaryName(path.filename().string(), "bench1");
            std::FILE* file = std::fopen(temporary.c_str(), "wbx");
            if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
                std::fclose(file) != 0 || std::rename(temporary.c_str(), (root / path).c_str())) {
                s.SkipWithError("floor write failed");
                return;
            }
        }
    }
    s.counters["pages"] = static_cast<double>(after.changed.size());
}

// Not a floor, what the regeneration cannot leave out as it is built: one look at each file of
// the site (a page edited or removed by hand is noticed only so) ...
void StatEveryPage(benchmark::State& s) {
    const OneMoreTournament& after = AfterOneTournament();
    const fs::path root = Data().directory.path() / after.root;
    std::map<fs::path, std::vector<std::string>> byFolder;
    for (const auto& [path, text] : Data().files)
        byFolder[path.parent_path()].push_back(path.filename().string());
    for (auto _ : s) {
        for (const auto& [folder, names] : byFolder) {
            const int fd = ::open((root / folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (const std::string& name : names) {
                struct stat file {};
                if (::fstatat(fd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0)
                    s.SkipWithError("a page is missing");
            }
            ::close(fd);
        }
    }
}

// ... and the pages built from every game: the record tables and the tournaments' summary.
void StatsPagesAfterOneTournament(benchmark::State& s) {
    const OneMoreTournament& after = AfterOneTournament();
    for (auto _ : s) {
        s.PauseTiming();
        RestoreExistingSite(after);
        s.ResumeTiming();
        const site::SiteWriter writer(Data().directory.text(), after.player.directory);
        site::GenerateStatsPages(writer, after.player, Data().dates);
    }
}

void Generate(benchmark::State& s, const site::SiteOptions& options) {
    int run = 0;
    Player_ player = Data().player;
    for (auto _ : s) {
        s.PauseTiming();
        player.directory = Data().FreshRoot(++run);
        s.ResumeTiming();
        site::GenerateSite(Data().directory.text(), player, Data().dates, Data().today, options);
    }
    Data().FreshRoot(run + 1);
    s.counters["files"] = static_cast<double>(Data().files.size());
    s.counters["opponents"] = static_cast<double>(Data().opponents);
}

void GenerateSite(benchmark::State& s) { Generate(s, site::SiteOptions{}); }
void GenerateSiteWithExtras(benchmark::State& s) { Generate(s, site::SiteOptions{true}); }
// Everything on the calling thread: what the generation on threads may never be slower than,
// however few cores the process has.
void GenerateSiteOneThread(benchmark::State& s) { Generate(s, site::SiteOptions{false, 1}); }

void SortOpponents(benchmark::State& s) {
    std::list<site::GPlayer_> met;
    for (const Tour_& tour : Data().player.tours)
        for (const Game_& game : tour.games)
            met.push_back(site::GPlayer_{std::string(game.opponent), {}});
    met.sort([](const auto& a, const auto& b) { return a.name < b.name; });
    met.unique([](const auto& a, const auto& b) { return a.name == b.name; });
    for (auto _ : s) {
        s.PauseTiming();
        std::list<site::GPlayer_> opponents = met;
        s.ResumeTiming();
        site::SortOpponents(opponents);
        benchmark::DoNotOptimize(opponents.front().name.data());
    }
    s.counters["opponents"] = static_cast<double>(met.size());
}

constexpr int kClubPlayers = 2000;
constexpr double kClubPageSeconds = 1.0;

// Every opponent a member: the most games between members a club of that size has.
const std::vector<const Player_*>& ClubMembers() {
    static const Players players = MakePlayers({.players = kClubPlayers,
                                                .toursPerPlayer = 10,
                                                .gamesPerTour = 10,
                                                .opponentPool = kClubPlayers,
                                                .seed = 5});
    static const std::vector<const Player_*> members = [] {
        std::vector<const Player_*> all;
        for (const Player_& player : players) all.push_back(&player);
        return all;
    }();
    return members;
}

void WriteClubPage(benchmark::State& s) {
    const std::vector<const Player_*>& members = ClubMembers();
    for (auto _ : s) site::GenerateClubPage(Data().directory.text(), members, Data().dates);
    s.counters["players"] = static_cast<double>(members.size());
    s.counters["bytes"] =
        static_cast<double>(fs::file_size(Data().directory.path() / "klub" / "index.html"));
}

// Repetitions run interleaved at random, so the baseline and the generation share whatever
// load the machine has; the ratio is taken between their medians.
BENCHMARK(WriteSameFilesReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(GenerateSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(GenerateSiteWithExtras)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(GenerateSiteOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(SortOpponents)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(RegenerateUnchangedSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(WriteChangedPagesFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(9);
BENCHMARK(RegenerateAfterOneTournament)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(9);
BENCHMARK(StatEveryPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(StatsPagesAfterOneTournament)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(9);
BENCHMARK(WriteClubPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The pages measured, for looking at them in a browser: the player's site with its section in
// directory/gracz, the club's pages in directory/klub, its members' sites stood in for by their
// two start pages, so that the club page links them as it would.
void WritePages(const std::string& directory) {
    Player_ player = Data().player;
    player.directory = "gracz";
    site::GenerateSite(directory, player, Data().dates, Data().today, site::SiteOptions{true});
    for (const Player_* member : ClubMembers()) {
        const fs::path root = fs::path(directory) / member->directory;
        fs::create_directories(root / "extras");
        rach::testing::WriteBytes(root / "index.html", "");
        rach::testing::WriteBytes(root / "extras" / "index.html", "");
    }
    site::GenerateClubPage(directory, ClubMembers(), Data().dates);
}

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        rach::bench::WritePages(argv[2]);
        return 0;
    }
    for (const std::size_t threads : rach::bench::FloorThreadCounts())
        benchmark::RegisterBenchmark(
            rach::bench::FloorName(threads).c_str(),
            [threads](benchmark::State& s) { rach::bench::WriteSameFilesOn(s, threads); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(9);
    rach::bench::InitializeInterleaved(argc, argv);
    std::printf("site of one player: 20,000 games, 3,000 opponents, on %s\n",
                rach::bench::FileSystemOf(rach::bench::Data().directory.path()).c_str());
    rach::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::string fastest = rach::bench::FloorName(1);
    for (const std::size_t threads : rach::bench::FloorThreadCounts()) {
        const std::string name = rach::bench::FloorName(threads);
        const double seconds = reporter.Seconds(name);
        if (seconds > 0 && seconds < reporter.Seconds(fastest)) fastest = name;
    }
    std::printf("the fastest floor: %s\n", fastest.c_str());
    bool ok = reporter.PrintRatio("GenerateSite", fastest, 1.2);
    ok = rach::bench::CheckFloor(reporter, fastest, "WriteSameFilesReference") && ok;
    ok = reporter.PrintRatio("GenerateSiteWithExtras", "GenerateSite", 1.5) && ok;
    reporter.PrintRatio("GenerateSite", "GenerateSiteOneThread", 1.0);
    reporter.PrintRatio("SortOpponents", "GenerateSite", 1.0);
    // An unchanged site's pages are looked at, not read: one look at each is its floor.
    ok = reporter.PrintRatio("RegenerateUnchangedSite", "StatEveryPage", 3.0) && ok;
    reporter.PrintRatio("RegenerateUnchangedSite", "GenerateSite", 1.0);
    // On a RAM file system 22 small pages cost less than one look at each of the 3,019 files,
    // which no regeneration that notices a page edited or removed by hand can leave out.
    if (rach::bench::IsRamFileSystem(rach::bench::Data().directory.path()))
        reporter.PrintRatioNote("RegenerateAfterOneTournament", "WriteChangedPagesFloor",
                                "not a target on a RAM file system");
    else
        ok = reporter.PrintRatio("RegenerateAfterOneTournament", "WriteChangedPagesFloor", 1.3) &&
             ok;
    reporter.PrintRatio("RegenerateAfterOneTournament", "GenerateSite", 1.0);
    // What the regeneration does beyond the floor that it cannot leave out as it is built.
    const double floor = reporter.Seconds("WriteChangedPagesFloor");
    const double look = reporter.Seconds("StatEveryPage");
    const double stats = reporter.Seconds("StatsPagesAfterOneTournament");
    if (floor > 0 && look > 0 && stats > 0)
        std::printf(
            "median StatEveryPage %.2f ms + StatsPagesAfterOneTournament %.2f ms = %.2fx "
            "WriteChangedPagesFloor (not a target)\n",
            look * 1e3, stats * 1e3, (look + stats) / floor);
    const double club = reporter.Seconds("WriteClubPage");
    std::printf("median WriteClubPage %9.2f ms for %d players (target <= %.0f ms) %s\n", club * 1e3,
                rach::bench::kClubPlayers, rach::bench::kClubPageSeconds * 1e3,
                club > 0 && club <= rach::bench::kClubPageSeconds ? "ok" : "OVER");
    ok = club > 0 && club <= rach::bench::kClubPageSeconds && ok;
    rach::bench::PrintCoresAndLoad();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
