/*
 * Records directory trees as maps that can be compared before and after a run, and runs test
 * bodies in forked children whose exit code, signal and report come back to the caller. The child
 * sends its report through a pipe once its body has ended. The parent reads to the end of the pipe
 * before it waits for the child, so a report larger than the pipe's buffer cannot leave both
 * waiting for each other. The unprivileged variant changes the user inside the child, which leaves
 * the test process as it was.
 */
#include "fault_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "support/file_bytes.h"
#include "support/test_dates.h"

namespace rach::fault {

TreeSnapshot Snapshot(const std::filesystem::path& directory) {
    TreeSnapshot snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string relative = std::filesystem::relative(entry.path(), directory).string();
        // symlink_status does not follow links, so a link is recorded as a link even when it leads
        // to a file or directory.
        const auto status = entry.symlink_status();
        if (std::filesystem::is_symlink(status))
            snapshot[relative] = "link";
        else if (std::filesystem::is_directory(status))
            snapshot[relative] = "/";
        else if (std::filesystem::is_regular_file(status))
            snapshot[relative] = testing::ReadBytes(entry.path());
        else
            snapshot[relative] = "special";
    }
    return snapshot;
}

TreeSnapshot Outside(const TreeSnapshot& snapshot, const std::string& prefix) {
    TreeSnapshot outside;
    // The added slash keeps siblings: with prefix "start/site", "start/site/a" is dropped but
    // "start/site2" stays.
    for (const auto& [path, contents] : snapshot)
        if (path != prefix && path.rfind(prefix + "/", 0) != 0) outside.emplace(path, contents);
    return outside;
}

namespace {

void WriteAllTo(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ChildResult RunInChild(const std::function<int(std::string& report)>& body) {
    return RunInChild(body, [](pid_t) {});
}

ChildResult RunInChild(const std::function<int(std::string& report)>& body,
                       const std::function<void(pid_t)>& onStarted) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    // Unflushed stdio text would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
        // This code remains if the body throws, which sets that case apart from the codes bodies
        // return.
        int code = 100;
        try {
            code = body(report);
        } catch (const std::exception& error) {
            report += std::string("uncaught: ") + error.what();
        } catch (...) {
            report += "uncaught exception";
        }
        WriteAllTo(pipeFds[1], report);
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    // This must come before the read loop, which waits until the child closes its end; a body that
    // never returns is ended only by a signal sent here.
    onStarted(pid);
    ChildResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.report.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child killed by SIGKILL keeps exited false and exitCode -1, and signal becomes 9.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

ChildResult RunUnprivileged(const std::function<int(std::string& report)>& body) {
    return RunInChild([&](std::string& report) {
        // The group goes first, because after setuid the process has lost the right to change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        return body(report);
    });
}

const RegionalDates& Dates() { return rach::testing::PolishTestDates(); }

DateTime Today() { return EncodeDate(2024, 3, 5).value(); }

}  // namespace rach::fault
