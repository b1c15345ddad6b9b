// stat.dat of 1,000,000 games (2,000 players × 50 tournaments × 10 games): loading against
// reading and splitting the file, saving against writing the same bytes durably in its place,
// and the memory the loaded records take.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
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

// The floor of a save: the same bytes written in pieces of the save's buffer size (1 MiB) to a
// new file beside the target, made durable, renamed over the target, and the rename made
// durable. These are the save's own durable steps and nothing else, so what the save costs
// beyond them is the formatting of the records.
void WriteSyncRenameBaseline(benchmark::State& s) {
    constexpr std::size_t kSaveChunk = std::size_t{1} << 20;
    const std::string directory = Data().directory.text();
    const std::string temp = directory + "/baseline.dat.tmp";
    const std::string target = directory + "/baseline.dat";
    const std::string& bytes = Data().bytes;
    for (auto _ : s) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return s.SkipWithError("baseline open failed");
        for (std::size_t done = 0; done < bytes.size();) {
            const std::size_t piece = std::min(kSaveChunk, bytes.size() - done);
            const ssize_t n = ::write(fd, bytes.data() + done, piece);
            if (n <= 0) {
                ::close(fd);
                return s.SkipWithError("baseline write failed");
            }
            done += static_cast<std::size_t>(n);
        }
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!synced || ::rename(temp.c_str(), target.c_str()) != 0)
            return s.SkipWithError("baseline sync or rename failed");
        const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
}

void Save(benchmark::State& s) {
    for (auto _ : s) SaveDatabase(Data().state, Data().dates, rach::testing::TestNow());
}

// Repetitions run interleaved at random, so each operation and its baseline share whatever load
// the machine has; the ratios are taken between their medians.
BENCHMARK(ReadAndSplitBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(WriteSyncRenameBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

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

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    constexpr double kLoadLimit = 2.0;
    constexpr double kSaveLimit = 1.3;
    constexpr double kMemoryLimit = 2.5;
    if (argc == 3 && std::string_view(argv[1]) == "--memory") return MeasureMemory(argv[2]);

    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Fixture& data = Data();
    const double fileBytes = static_cast<double>(data.bytes.size());
    std::printf("stat.dat: %.1f MB, 1,000,000 games\n", fileBytes / 1e6);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = reporter.PrintRatio("Load", "ReadAndSplitBaseline", kLoadLimit);
    ok = reporter.PrintRatio("Save", "WriteSyncRenameBaseline", kSaveLimit) && ok;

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
                    "(%.2fx the file) (target <= %.2fx) %s\n",
                    (peak - before) * 1024.0 / 1e6, peakRatio, (after - before) * 1024.0 / 1e6,
                    afterRatio, kMemoryLimit, peakRatio <= kMemoryLimit ? "ok" : "OVER");
                ok = peakRatio <= kMemoryLimit && ok;
            }
            pclose(pipe);
        }
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
