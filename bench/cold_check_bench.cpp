// `rachowniki-cli check` with a cold page cache against `cat FILE > /dev/null` made cold the same
// way: before each run the file and every file the program maps at its start (itself and its
// libraries, as ldd names them; ICU's locale data is one of them) are evicted from the page cache
// with posix_fadvise(POSIX_FADV_DONTNEED), which leaves the rest of the machine's cache alone
// (dropping the whole cache would slow every other build on the machine). Pages another running
// process maps stay (libc, mostly): the program prints how much of each set stayed resident.
//
//     bench_cold_check DIR    (DIR holds the stat.dat, as `bench_database --write DIR` makes it)
//
// BENCH_CLI=PROGRAM measures that build of rachowniki-cli instead (an earlier one, beside).

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "floors.h"
#include "ratio_reporter.h"

namespace rach::bench {
namespace {

std::string cli = RACHOWNIKI_CLI;
std::string statDat;
std::string startDirectory;
std::vector<std::string> checkFiles;
std::vector<std::string> catFiles;
std::vector<std::string> floorFiles;

// The program and the libraries the dynamic linker maps for it.
std::vector<std::string> ProgramFiles(const std::string& program) {
    std::vector<std::string> files{program};
    const std::string command = "ldd '" + program + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return files;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string_view text(line);
        const std::size_t arrow = text.find("=> ");
        const std::size_t from = arrow == std::string_view::npos ? text.find('/') : arrow + 3;
        if (from == std::string_view::npos || from >= text.size() || text[from] != '/') continue;
        const std::size_t end = text.find(" (", from);
        files.emplace_back(text.substr(from, end - from));
    }
    pclose(pipe);
    return files;
}

// Drops the files' pages from the page cache (those written and not yet on the disk are written
// first, or they would stay).
void Evict(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Bytes of the files in the page cache, and their sizes.
std::pair<double, double> ResidentBytes(const std::vector<std::string>& files) {
    const long page = ::sysconf(_SC_PAGESIZE);
    double resident = 0, total = 0;
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (size > 0) {
            void* map =
                ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                std::vector<unsigned char> pages(
                    static_cast<std::size_t>((size + page - 1) / page));
                if (::mincore(map, static_cast<std::size_t>(size), pages.data()) == 0)
                    for (const unsigned char in : pages) resident += (in & 1) ? page : 0;
                ::munmap(map, static_cast<std::size_t>(size));
            }
            total += static_cast<double>(size);
        }
        ::close(fd);
    }
    return {resident, total};
}

void PrintResidentAfterEviction(const char* what, const std::vector<std::string>& files) {
    Evict(files);
    const auto [resident, total] = ResidentBytes(files);
    std::printf("%s: %zu files, %.1f MB, %.2f MB still in the page cache after the eviction\n",
                what, files.size(), total / 1e6, resident / 1e6);
}

void RunCold(benchmark::State& s, const std::vector<std::string>& files,
             const std::vector<std::string>& argv) {
    for (auto _ : s) {
        s.PauseTiming();
        Evict(files);
        s.ResumeTiming();
        if (RunQuietly(argv) != 0) return s.SkipWithError((argv.front() + " failed").c_str());
    }
}

void ColdCheck(benchmark::State& s) {
    RunCold(s, checkFiles, {cli, "check", "--start", startDirectory});
}
void ColdCat(benchmark::State& s) { RunCold(s, catFiles, {"/bin/cat", statDat}); }
void ColdLineCountFloor(benchmark::State& s) {
    RunCold(s, floorFiles, {LINE_COUNT_FLOOR, statDat});
}

BENCHMARK(ColdCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(ColdCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(ColdLineCountFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    constexpr double kColdCheckLimit = 2.5;
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "użycie: bench_cold_check KATALOG_Z_STAT.DAT [opcje benchmarku]\n");
        return 2;
    }
    startDirectory = argv[1];
    statDat = (std::filesystem::path(startDirectory) / "stat.dat").string();
    argv[1] = argv[0];
    --argc;
    ++argv;
    if (const char* other = std::getenv("BENCH_CLI"); other != nullptr && *other != '\0')
        cli = other;
    checkFiles = ProgramFiles(cli);
    catFiles = ProgramFiles("/bin/cat");
    floorFiles = ProgramFiles(LINE_COUNT_FLOOR);
    for (auto* files : {&checkFiles, &catFiles, &floorFiles}) files->push_back(statDat);

    InitializeInterleaved(argc, argv);
    std::error_code ec;
    std::printf("stat.dat: %.1f MB, on %s\n",
                static_cast<double>(std::filesystem::file_size(statDat, ec)) / 1e6,
                FileSystemOf(startDirectory).c_str());
    if (IsRamFileSystem(startDirectory)) {
        std::printf("a RAM file system has no cold cache: run it on a disk\n");
        return 0;
    }
    PrintResidentAfterEviction(("check of " + cli).c_str(), checkFiles);
    PrintResidentAfterEviction("cat", catFiles);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool ok = reporter.PrintRatio("ColdCheck", "ColdCat", kColdCheckLimit);
    reporter.PrintRatioNote("ColdLineCountFloor", "ColdCat", "the static counter, no target");
    PrintCoresAndLoad();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
