#pragma once
// The floors the benchmarks measure against: what no implementation of an operation can avoid.
// Reading a file is reading it in 256 KiB pieces and counting its line ends with memchr (no
// copy, no allocation); writing it durably is writing the bytes, fsync, rename and fsync of the
// folder. Each figure also says on which file system it ran: a RAM file system and a disk
// give different ratios for the same code.

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

namespace rach::bench {

// Bytes and line ends of a file read to its end; lines < 0 when it could not be read.
struct ReadCount {
    std::size_t bytes = 0;
    long lines = -1;
};

inline ReadCount ReadAndCountLines(const std::string& path) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    static thread_local std::vector<char> buffer(kPiece);
    ReadCount count;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return count;
    count.lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), kPiece);
        if (n < 0) {
            count.lines = -1;
            break;
        }
        if (n == 0) break;
        count.bytes += static_cast<std::size_t>(n);
        const char* at = buffer.data();
        const char* end = at + n;
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
            ++count.lines;
            ++at;
        }
    }
    ::close(fd);
    return count;
}

// The durable steps of a save and nothing else: the bytes written in pieces of the save's
// buffer size to a new file beside the target, fsync, rename over the target, fsync of the
// folder. False when a step failed.
inline bool WriteSyncRename(const std::string& directory, const std::string& target,
                            std::string_view bytes) {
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
