#pragma once
// What the fault tests share beyond tests/support: snapshots of a directory tree and running a
// piece of the program in a child process.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/date_time.h"
#include "platform/regional_dates.h"

namespace rach::fault {

// Every entry under a directory: files with their bytes, directories as "/" and other entries
// (fifos, links) by their kind, keyed by the path relative to the directory.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot Snapshot(const std::filesystem::path& directory);
// The entries of a snapshot that do not lie under the relative path prefix.
TreeSnapshot Outside(const TreeSnapshot& snapshot, const std::string& prefix);

// The end of a child process and what it reported through its pipe.
struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string report;
};
// Runs body in a child process; body returns the exit code and may append to its report. The
// child ends with _exit, so nothing of the parent's state is torn down twice.
ChildResult RunInChild(const std::function<int(std::string& report)>& body);

// The child's pid is given to onStarted, which may signal it; then the child is reaped.
ChildResult RunInChild(const std::function<int(std::string& report)>& body,
                       const std::function<void(pid_t)>& onStarted);

// The dates of the fault tests: Polish regional settings and a fixed day of generation.
const RegionalDates& Dates();
DateTime Today();

// RunInChild as the user nobody when the tests run as root, so that permissions count.
ChildResult RunUnprivileged(const std::function<int(std::string& report)>& body);

}  // namespace rach::fault
