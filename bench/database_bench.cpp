// stat.dat of 1,000,000 games (2,000 players × 50 tournaments × 10 games): loading against
// reading the file and counting its lines, saving against writing the same bytes durably in its
// place, the whole `rachowniki-cli check` process against a static minimal line counter, the
// memory the loaded records take and the room kopie/ takes after the saves. `--games N` sets
// another size (N / 500 players) for the scaling figures; `--distinct` gives every tournament a
// name of its own and one of about 1,400 days, with one player of 25,000 tournaments (1,500
// players × 50 then, for the same 1,000,000 games); `--write DIR` only writes that stat.dat into
// DIR; `--copies` only saves 21 versions, each one game changed, and prints kopie/'s room.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "floors.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "model/database_reader.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "ratio_reporter.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

using rach::testing::MakePlayers;
using rach::testing::ScratchDirectory;

long games = 1'000'000;
bool distinct = false;

rach::testing::PlayersShape Shape() {
    constexpr int kBigPlayerTours = 25'000;
    const long tours = std::max(1L, games / 10);
    if (!distinct)
        return {.players = static_cast<int>(std::max(1L, games / 500)),
                .toursPerPlayer = 50,
                .gamesPerTour = 10,
                .opponentPool = 5000,
                .seed = 7};
    return {.players = static_cast<int>(std::max(1L, (tours - kBigPlayerTours) / 50)),
            .toursPerPlayer = 50,
            .gamesPerTour = 10,
            .opponentPool = 5000,
            .seed = 7,
            .distinctTours = true,
            .bigPlayerTours = tours > 2 * kBigPlayerTours ? kBigPlayerTours : 0};
}

struct Fixture {
    ScratchDirectory directory{"bench"};
    std::string bytes;
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    State state;

    Fixture() {
        state.startDirectory = directory.path();
        state.players = MakePlayers(Shape());
        // Its changes counted as the window counts them.
        state.changes = 0;
        bytes = FormatDatabase(state.players, dates);
        rach::testing::WriteBytes(DatabasePath(directory.path()), bytes);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void ReadFloor(benchmark::State& s) {
    const std::string path = DatabasePath(Data().directory.text()).string();
    for (auto _ : s) {
        const ReadCount count = ReadAndCountLines(path);
        if (count.lines < 0) return s.SkipWithError("floor read failed");
        benchmark::DoNotOptimize(count.lines);
    }
}

// The bytes of the records' nodes a load makes: each game, tournament and player is a list
// node (two links and the record, in blocks of 8 bytes), written where no page was before.
std::size_t NodeBytes(const Players& players) {
    constexpr auto block = [](std::size_t record) {
        return (record + 2 * sizeof(void*) + 7) / 8 * 8;
    };
    std::size_t bytes = 0;
    for (const Player_& player : players) {
        bytes += block(sizeof(Player_));
        for (const Tour_& tour : player.tours)
            bytes += block(sizeof(Tour_)) + tour.games.size() * block(sizeof(Game_));
    }
    return bytes;
}

// What no parser that builds the records can avoid: the reading floor (the same ranges, threads
// and line counting) and, on the same threads, that many bytes written into fresh pages, as the
// load writes its nodes (the pages made and zeroed by the system at their first touch). Printed
// beside the floor with no target: the part of the load's ratio that is this work.
void ReadAndWriteNodesBaseline(benchmark::State& s) {
    const std::string path = DatabasePath(Data().directory.text()).string();
    static const std::size_t nodeBytes = NodeBytes(Data().state.players);
    for (auto _ : s) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) return s.SkipWithError("baseline open failed");
        const auto size = static_cast<std::size_t>(info.st_size);
        void* const pages = ::mmap(nullptr, nodeBytes, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pages == MAP_FAILED) return s.SkipWithError("baseline mmap failed");
        const std::size_t parts = ReadThreadsFor(size);
        std::atomic<long> lines{0};
        std::atomic<bool> failed{false};
        const auto part = [&](std::size_t i) {
            std::vector<char> room;
            const long n = PreadAndCount(fd, size * i / parts, size * (i + 1) / parts, room);
            if (n < 0) failed = true;
            lines += n;
            // Written a cache line at a time, as a load's nodes follow one another.
            char* const from = static_cast<char*>(pages) + nodeBytes * i / parts / 64 * 64;
            char* const to = static_cast<char*>(pages) + nodeBytes * (i + 1) / parts / 64 * 64;
            for (char* at = from; at < to; at += 64) std::memset(at, 1, 64);
        };
        std::vector<std::thread> helpers;
        for (std::size_t i = 1; i < parts; ++i) helpers.emplace_back(part, i);
        part(0);
        for (std::thread& helper : helpers) helper.join();
        ::close(fd);
        benchmark::DoNotOptimize(lines.load());
        benchmark::ClobberMemory();
        s.PauseTiming();
        ::munmap(pages, nodeBytes);  // freed outside the timing, as Load frees its records
        s.ResumeTiming();
        if (failed) return s.SkipWithError("baseline read failed");
    }
}

// The plain loop the reading floor must not be slower than.
void ReadReference(benchmark::State& s) {
    const std::string path = DatabasePath(Data().directory.text()).string();
    for (auto _ : s) {
        const ReadCount count = ReadAndCountLinesPlainly(path);
        if (count.lines < 0) return s.SkipWithError("reference read failed");
        benchmark::DoNotOptimize(count.lines);
    }
}

// Freeing the records is outside the timing (the window keeps them until it closes); the
// command-line figure below pays it.
void Load(benchmark::State& s) {
    for (auto _ : s) {
        State state;
        state.startDirectory = Data().directory.text();
        LoadDatabase(state, Data().dates);
        benchmark::DoNotOptimize(state.players.size());
        s.PauseTiming();
        state.players.clear();
        malloc_trim(0);  // the program loads once into a fresh heap; so does each round here
        s.ResumeTiming();
    }
}

// The same file read on the calling thread alone, in one part: what the readers may never be
// slower than, however few cores the process has.
void LoadOneThread(benchmark::State& s) {
    const std::filesystem::path path = DatabasePath(Data().directory.text());
    for (auto _ : s) {
        std::optional<DatabaseRead> read =
            ReadDatabaseFile(path, StampOf(path), Data().dates, true, 1, 1);
        benchmark::DoNotOptimize(read->players.size());
        s.PauseTiming();
        read.reset();
        malloc_trim(0);
        s.ResumeTiming();
    }
}

void WriteSyncRenameFloor(benchmark::State& s) {
    const std::string directory = Data().directory.text();
    for (auto _ : s)
        if (!WriteSyncRename(directory, directory + "/floor.dat", Data().bytes))
            return s.SkipWithError("floor write failed");
}

void WriteSyncRenameReference(benchmark::State& s) {
    const std::string directory = Data().directory.text();
    for (auto _ : s)
        if (!WriteSyncRename(directory, directory + "/floor.dat", Data().bytes, false))
            return s.SkipWithError("reference write failed");
}

// Each save is of records changed since the one before: one game more in the last tournament of
// the player at position (a share of the players): the bytes before it are compared with the
// file first, then written. Half way is where a change falls on average; at the end it is
// dearest.
void SaveChangedAt(benchmark::State& s, double position) {
    Players& players = Data().state.players;
    const auto at = static_cast<std::ptrdiff_t>(position * static_cast<double>(players.size() - 1));
    Games& last = std::next(players.begin(), at)->tours.back().games;
    for (auto _ : s) {
        s.PauseTiming();
        last.push_back(last.back());
        ++*Data().state.changes;
        // The window's user does not wait for kopie/'s work after a save (it runs on a thread of
        // its own), but it must not run into the next figure either.
        FinishCopiesWork();
        s.ResumeTiming();
        if (SaveDatabase(Data().state, Data().dates, rach::testing::TestNow()) !=
            SaveOutcome::written)
            return s.SkipWithError("a changed save wrote nothing");
    }
}
void Save(benchmark::State& s) { SaveChangedAt(s, 0.5); }
void SaveChangedAtTheEnd(benchmark::State& s) { SaveChangedAt(s, 1.0); }

// A save and kopie/'s work after it, as the command line waits for both before it lets go of
// the lock.
void SaveAndTidyCopies(benchmark::State& s) {
    Games& last = std::next(Data().state.players.begin(),
                            static_cast<std::ptrdiff_t>(Data().state.players.size() / 3))
                      ->tours.back()
                      .games;
    for (auto _ : s) {
        s.PauseTiming();
        last.push_back(last.back());
        ++*Data().state.changes;
        FinishCopiesWork();
        s.ResumeTiming();
        SaveDatabase(Data().state, Data().dates, rach::testing::TestNow());
        FinishCopiesWork();
    }
}

// Ctrl+S with nothing changed since the last save: the first compares the records with the file
// (and, once the file's times can vouch for it, remembers its version); the next ones find
// the count of changes and the file's version as they were, nothing formatted, nothing written.
void SaveUnchanged(benchmark::State& s) {
    SaveDatabase(Data().state, Data().dates, rach::testing::TestNow());
    for (auto _ : s)
        if (SaveDatabase(Data().state, Data().dates, rach::testing::TestNow()) !=
            SaveOutcome::unchanged)
            return s.SkipWithError("an unchanged save wrote");
}

// Whole processes: start, read, (for check) read through the records counting them, exit. The
// floor is a static minimal counter; `wc -l` is its reference.
void LineCountProcessFloor(benchmark::State& s) {
    const std::string path = DatabasePath(Data().directory.text()).string();
    for (auto _ : s)
        if (RunQuietly({LINE_COUNT_FLOOR, path}) != 0)
            return s.SkipWithError("line_count_floor failed");
}

void WcLinesReference(benchmark::State& s) {
    const std::string path = DatabasePath(Data().directory.text()).string();
    for (auto _ : s)
        if (RunQuietly({"/usr/bin/wc", "-l", path}) != 0) return s.SkipWithError("wc failed");
}

void CliCheck(benchmark::State& s) {
    const std::string start = Data().directory.text();
    for (auto _ : s)
        if (RunQuietly({RACHOWNIKI_CLI, "check", "--start", start}) != 0)
            return s.SkipWithError("rachowniki-cli check failed");
}

BENCHMARK(ReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ReadReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ReadAndWriteNodesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
// Three loads a repetition, so that the repetitions interleave with the floors' in a few
// seconds. (Before the node pool took freed nodes again, each load also grew the process by its
// records: 3.7 GB after some 40 loads of 100,000 games.)
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(9);
BENCHMARK(LoadOneThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(9);
BENCHMARK(WriteSyncRenameFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(WriteSyncRenameReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(SaveChangedAtTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(SaveAndTidyCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(SaveUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(LineCountProcessFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(WcLinesReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(CliCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Run in a fresh process: resident memory before, peak and resident after one load. The regional
// settings are made first: their locale data is the program's, not the load's.
int MeasureMemory(const char* startDirectory) {
    const RegionalDates dates = rach::testing::TestDates("pl_PL");
    const long before = StatusKiB("VmRSS");
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, dates);
    const long peak = StatusKiB("VmHWM");
    const long after = StatusKiB("VmRSS");
    std::printf("%ld %ld %ld\n", before, peak, after);
    return 0;
}

bool PrintMemory(const Fixture& data, double limit) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = '\0';
    const std::string run = std::string("'") + self + "' --memory '" + data.directory.text() + "'";
    std::FILE* pipe = popen(run.c_str(), "r");
    if (!pipe) return false;
    long before = 0, peak = 0, after = 0;
    const bool read = std::fscanf(pipe, "%ld %ld %ld", &before, &peak, &after) == 3;
    pclose(pipe);
    if (!read) {
        std::printf("memory of the load: not measured (target <= %.2fx) OVER\n", limit);
        return false;
    }
    const double fileBytes = static_cast<double>(data.bytes.size());
    const double peakRatio = (peak - before) * 1024.0 / fileBytes;
    std::printf(
        "memory of the load: peak %.1f MB / file %.1f MB = %.2fx, resident after %.1f MB "
        "(%.2fx) (target <= %.2fx) %s\n",
        (peak - before) * 1024.0 / 1e6, fileBytes / 1e6, peakRatio, (after - before) * 1024.0 / 1e6,
        (after - before) * 1024.0 / fileBytes, limit, peakRatio <= limit ? "ok" : "OVER");
    return peakRatio <= limit;
}

// The room kopie/ takes once the last save's work there is done, against stat.dat's size.
bool PrintCopiesRoom(const Fixture& data, double limit) {
    FinishCopiesWork();
    std::uintmax_t room = 0;
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(CopiesFolder(data.directory.text()), ec)) {
        room += entry.file_size(ec);
        ++count;
    }
    const double file =
        static_cast<double>(std::filesystem::file_size(DatabasePath(data.directory.text()), ec));
    const double ratio = static_cast<double>(room) / file;
    std::printf("kopie/: %zu versions, %.1f MB / stat.dat %.1f MB = %.2fx (target <= %.2fx) %s\n",
                count, static_cast<double>(room) / 1e6, file / 1e6, ratio, limit,
                ratio <= limit ? "ok" : "OVER");
    return ratio <= limit;
}

// 21 saves, each with one game changed at another place, each timed with kopie/'s work after it.
int MeasureCopies(Fixture& data, double limit) {
    std::mt19937 random(3);
    std::vector<double> saves;
    std::vector<double> tidies;
    for (int save = 0; save <= static_cast<int>(kRecentCopiesKept); ++save) {
        Players& players = data.state.players;
        std::uniform_int_distribution<std::size_t> at(0, players.size() - 1);
        std::next(players.begin(), static_cast<std::ptrdiff_t>(at(random)))
            ->tours.front()
            .games.front()
            .score += 1;
        ++*data.state.changes;
        const auto start = std::chrono::steady_clock::now();
        SaveDatabase(data.state, data.dates, rach::testing::TestNow());
        const auto saved = std::chrono::steady_clock::now();
        FinishCopiesWork();
        const auto tidied = std::chrono::steady_clock::now();
        saves.push_back(std::chrono::duration<double, std::milli>(saved - start).count());
        tidies.push_back(std::chrono::duration<double, std::milli>(tidied - saved).count());
    }
    std::sort(saves.begin(), saves.end());
    std::sort(tidies.begin(), tidies.end());
    std::printf("save median %.1f ms; kopie/'s work after it median %.1f ms, longest %.1f ms\n",
                saves[saves.size() / 2], tidies[tidies.size() / 2], tidies.back());
    PrintCoresAndLoad();
    return PrintCopiesRoom(data, limit) ? 0 : 1;
}

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    const double kLoadLimit = TargetFor(2.5, 3.0);
    constexpr double kSaveLimit = 1.1;
    constexpr double kUnchangedSaveLimit = 2.5;
    constexpr double kSaveAtTheEndLimit = 1.3;
    constexpr double kCheckLimit = 2.0;
    constexpr double kMemoryLimit = 1.5;
    constexpr double kCopiesRoomLimit = 3.0;
    if (argc == 3 && std::string_view(argv[1]) == "--memory") return MeasureMemory(argv[2]);
    bool copiesOnly = false;
    for (bool more = true; more;) {
        more = false;
        if (argc >= 3 && std::string_view(argv[1]) == "--games") {
            games = std::strtol(argv[2], nullptr, 10);
            argv[2] = argv[0];
            argc -= 2;
            argv += 2;
            more = true;
        }
        for (const auto& [flag, value] :
             {std::pair{"--distinct", &distinct}, std::pair{"--copies", &copiesOnly}})
            if (argc >= 2 && std::string_view(argv[1]) == flag) {
                *value = true;
                argv[1] = argv[0];
                --argc;
                ++argv;
                more = true;
            }
    }

    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        // The same stat.dat in a folder of one's own, for measuring the programs by hand.
        const Fixture& data = Data();
        rach::testing::WriteBytes(rach::DatabasePath(argv[2]), data.bytes);
        return 0;
    }
    if (copiesOnly) return MeasureCopies(Data(), kCopiesRoomLimit);
    InitializeInterleaved(argc, argv);
    Fixture& data = Data();
    std::printf("stat.dat: %.1f MB, %ld games%s, on %s\n",
                static_cast<double>(data.bytes.size()) / 1e6, games,
                distinct ? " (distinct tournaments, one player of 25,000)" : "",
                FileSystemOf(data.directory.path()).c_str());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = reporter.PrintRatio("Load", "ReadFloor", kLoadLimit);
    reporter.PrintRatio("Load", "LoadOneThread", 1.0);
    reporter.PrintRatioNote("ReadAndWriteNodesBaseline", "ReadFloor",
                            "the floor and the records' bytes written into fresh pages; no target");
    reporter.PrintRatioNote("Load", "ReadAndWriteNodesBaseline",
                            "the load beyond reading and writing its records' bytes; no target");
    ok = reporter.PrintRatio("Save", "WriteSyncRenameFloor", kSaveLimit) && ok;
    ok = reporter.PrintRatio("SaveChangedAtTheEnd", "WriteSyncRenameFloor", kSaveAtTheEndLimit) &&
         ok;
    ok = reporter.PrintRatio("SaveUnchanged", "ReadFloor", kUnchangedSaveLimit) && ok;
    reporter.PrintRatioNote("SaveAndTidyCopies", "WriteSyncRenameFloor",
                            "with kopie/'s work, as the command line waits for it; no target");
    ok = reporter.PrintRatio("CliCheck", "LineCountProcessFloor", kCheckLimit) && ok;
    ok = CheckFloor(reporter, "ReadFloor", "ReadReference") && ok;
    ok = CheckFloor(reporter, "WriteSyncRenameFloor", "WriteSyncRenameReference") && ok;
    ok = CheckFloor(reporter, "LineCountProcessFloor", "WcLinesReference") && ok;
    ok = PrintMemory(data, kMemoryLimit) && ok;
    ok = PrintCopiesRoom(data, kCopiesRoomLimit) && ok;
    PrintCoresAndLoad();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
