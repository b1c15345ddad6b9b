#pragma once
// The floors the benchmarks measure against: what no implementation of an operation can avoid,
// done as a minimal program would do it. Reading a file is reading it with pread in 256 KiB
// pieces on the cores the process may use and counting its line ends 32 bytes at a time (no
// copy, no allocation); writing it durably is writing the bytes, each piece sent to the disk
// at once (sync_file_range, as the program does), fsync, rename and fsync of the folder. Each
// floor has a plain reference loop beside it (one read loop with memchr, one write loop), and
// a floor slower than its reference is no floor (CheckFloor). Each figure also says on which
// file system it ran: a RAM file system and a disk give different ratios for the same code.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/usable_cores.h"
#include "read_floor.h"

namespace rach::bench {

// The durable steps of a save and nothing else: the bytes written in pieces of the save's
// buffer size to a new file beside the target, each piece sent to the disk as it is written
// when pushEachPiece (sync_file_range, as the save does; the reference loop does not), fsync,
// rename over the target, fsync of the folder. False when a step failed.
inline bool WriteSyncRename(const std::string& directory, const std::string& target,
                            std::string_view bytes, bool pushEachPiece = true) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::string temp = target + ".floor";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, std::min(kPiece, bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        if (pushEachPiece)
            ::sync_file_range(fd, static_cast<off_t>(done), n, SYNC_FILE_RANGE_WRITE);
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), target.c_str()) != 0) return false;
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool folderSynced = ::fsync(folder) == 0;
    ::close(folder);
    return folderSynced;
}

// Writes files (paths relative to root, in the new, empty folders given) as a minimal program
// would, on `threads` threads, each taking every threads-th file: each folder opened once, each
// file made in it (openat; a new folder holds no page to keep whole, so nothing is made beside
// and renamed), written and closed. False, with the reason printed, when a step failed.
inline bool WriteFilesAsAMinimalProgram(
    const std::filesystem::path& root, const std::vector<std::filesystem::path>& directories,
    const std::vector<std::pair<std::filesystem::path, std::string>>& files, std::size_t threads) {
    std::map<std::filesystem::path, int> folders;
    for (const std::filesystem::path& directory : directories)
        folders[directory] = ::open((root / directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atomic<bool> failed{false};
    const auto write = [&](std::size_t first) {
        for (std::size_t i = first; i < files.size() && !failed; i += threads) {
            const auto& [path, text] = files[i];
            const int folder = folders.at(path.parent_path());
            const int fd = ::openat(folder, path.filename().c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                                static_cast<ssize_t>(text.size());
            if (!written || ::close(fd) != 0) {
                std::perror((root / path).c_str());
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(write, t);
    write(0);
    for (std::thread& helper : helpers) helper.join();
    for (const auto& [directory, fd] : folders) {
        if (fd < 0) failed = true;
        if (fd >= 0) ::close(fd);
    }
    return !failed;
}

// Prints whether a floor is no slower than its plain reference loop (within 5 %, the noise of
// medians here); a floor slower than a plain loop bounds nothing.
template <typename Reporter>
bool CheckFloor(const Reporter& reporter, const std::string& floor, const std::string& reference) {
    const double f = reporter.Seconds(floor);
    const double r = reporter.Seconds(reference);
    if (f <= 0 || r <= 0) {
        std::printf("floor %s / reference %s: not measured OVER\n", floor.c_str(),
                    reference.c_str());
        return false;
    }
    const bool ok = f <= r * 1.05;
    std::printf("floor %-28s %9.2f ms / reference %-24s %9.2f ms = %5.2fx (target <= 1.05x) %s\n",
                floor.c_str(), f * 1e3, reference.c_str(), r * 1e3, f / r, ok ? "ok" : "OVER");
    return ok;
}

// The cores this process may use and the load average, for the figures' headings.
inline void PrintCoresAndLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
    std::printf("usable cores %zu; load average %.2f %.2f %.2f\n", rach::UsableCores(), load[0],
                load[1], load[2]);
}

// The target for the cores this process may use: onTwo where it has two or fewer.
inline double TargetFor(double onAll, double onTwo) {
    return rach::UsableCores() <= 2 ? onTwo : onAll;
}

// "RAM (tmpfs)" or "disk (ext4)", for the figures' headings.
inline std::string FileSystemOf(const std::filesystem::path& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return "unknown file system";
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x01021994: return "RAM (tmpfs)";
        case 0x858458f6: return "RAM (ramfs)";
        case 0xef53: return "disk (ext4)";
        case 0x58465342: return "disk (xfs)";
        case 0x9123683e: return "disk (btrfs)";
        case 0x794c7630: return "overlay";
        default: {
            char text[48];
            std::snprintf(text, sizeof text, "file system 0x%lx",
                          static_cast<unsigned long>(info.f_type));
            return text;
        }
    }
}

// Whether path is on a file system kept in memory (tmpfs, ramfs).
inline bool IsRamFileSystem(const std::filesystem::path& path) {
    return FileSystemOf(path).starts_with("RAM");
}

// Runs a program to its end with its output thrown away; its exit status, -1 when it could not
// be run.
inline int RunQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Initialises Google Benchmark with the repetitions of all benchmarks interleaved at random, so
// an operation and its floor share whatever load the machine has; only their aggregates are
// printed.
inline void InitializeInterleaved(int argc, char** argv) {
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    static std::string aggregates = "--benchmark_report_aggregates_only=true";
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, {interleave.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

}  // namespace rach::bench
