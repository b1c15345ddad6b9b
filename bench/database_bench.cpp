// stat.dat of 1,000,000 games (2,000 players × 50 tournaments × 10 games): loading against
// reading and splitting the file, saving against one buffered write of the same bytes, and the
// memory the loaded records take.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/database.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "ratio_reporter.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

using rach::testing::MakePlayers;
using rach::testing::ScratchDirectory;

struct Fixture {
    ScratchDirectory directory{"bench"};
    std::string bytes;
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    State state;

    Fixture() {
        state.startDirectory = directory.text();
        state.players = MakePlayers({.players = 2000,
                                     .toursPerPlayer = 50,
                                     .gamesPerTour = 10,
                                     .opponentPool = 5000,
                                     .seed = 7});
        bytes = FormatDatabase(state.players, dates);
        WriteWholeFile(DatabasePath(directory.text()), bytes);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void ReadAndSplitBaseline(benchmark::State& s) {
    const auto path = DatabasePath(Data().directory.text());
    for (auto _ : s) {
        std::string bytes, error;
        ReadWholeFile(path, bytes, error);
        std::vector<std::string_view> lines;
        std::size_t begin = 0;
        for (std::size_t end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.emplace_back(bytes.data() + begin, end - begin);
        lines.emplace_back(bytes.data() + begin, bytes.size() - begin);
        benchmark::DoNotOptimize(lines.data());
    }
}

void Load(benchmark::State& s) {
    for (auto _ : s) {
        State state;
        state.startDirectory = Data().directory.text();
        LoadDatabase(state, Data().dates);
        benchmark::DoNotOptimize(state.players.size());
        s.PauseTiming();  // releasing the records is not part of the load
        state.players.clear();
        malloc_trim(0);  // the program loads once into a fresh heap; so does each round here
        s.ResumeTiming();
    }
}

void WriteBaseline(benchmark::State& s) {
    const std::string path = Data().directory.text() + "/baseline.dat";
    for (auto _ : s) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(Data().bytes.data(), 1, Data().bytes.size(), f);
        std::fclose(f);
    }
}

// The save makes the new file durable before it replaces the old one; this baseline does the
// same sync, so the two together show what the save costs beyond the disk.
void WriteAndSyncBaseline(benchmark::State& s) {
    const std::string path = Data().directory.text() + "/baseline.dat";
    for (auto _ : s) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(Data().bytes.data(), 1, Data().bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
}

void Save(benchmark::State& s) {
    for (auto _ : s) SaveDatabase(Data().state, Data().dates);
}

BENCHMARK(ReadAndSplitBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteAndSyncBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Run in a fresh process: resident memory before, peak and resident after one load.
int MeasureMemory(const char* startDirectory) {
    const long before = StatusKiB("VmRSS");
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, rach::testing::TestDates("pl_PL"));
    const long peak = StatusKiB("VmHWM");
    const long after = StatusKiB("VmRSS");
    std::printf("%ld %ld %ld\n", before, peak, after);
    return 0;
}

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    if (argc == 3 && std::string_view(argv[1]) == "--memory") return MeasureMemory(argv[2]);

    benchmark::Initialize(&argc, argv);
    Fixture& data = Data();
    const double fileBytes = static_cast<double>(data.bytes.size());
    std::printf("stat.dat: %.1f MB, 1,000,000 games\n", fileBytes / 1e6);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Load", "ReadAndSplitBaseline", 4.0);
    reporter.PrintRatio("Save", "WriteBaseline", 2.0);
    reporter.PrintRatio("Save", "WriteAndSyncBaseline", 2.0);

    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        const std::string run =
            std::string("'") + self + "' --memory '" + data.directory.text() + "'";
        if (std::FILE* pipe = popen(run.c_str(), "r")) {
            long before = 0, peak = 0, after = 0;
            if (std::fscanf(pipe, "%ld %ld %ld", &before, &peak, &after) == 3) {
                const double peakRatio = (peak - before) * 1024.0 / fileBytes;
                const double afterRatio = (after - before) * 1024.0 / fileBytes;
                std::printf(
                    "memory of the load: peak %.1f MB (%.2fx the file), resident after %.1f MB "
                    "(%.2fx the file) (limit 4.0x) %s\n",
                    (peak - before) / 1024.0, peakRatio, (after - before) / 1024.0, afterRatio,
                    peakRatio <= 4.0 ? "ok" : "OVER");
            }
            pclose(pipe);
        }
    }
    benchmark::Shutdown();
    return 0;
}
