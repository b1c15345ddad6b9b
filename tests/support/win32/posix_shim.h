#pragma once
// The few POSIX calls the tests use, for the Windows build of the tests (included before every
// test source there): temporary directories, environment variables, and running the command-line
// program through a POSIX-style command ('…' quoting, 2>&1, >/dev/null, 2>file), which is turned
// into a cmd.exe command with the arguments in UTF-16. fork and resource limits only compile:
// the tests that need them are not built or are filtered out on Windows.

#ifdef __cplusplus
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace rach::testing::posix {
char* mkdtemp(char* pattern);
int setenv(const char* name, const char* value, int overwrite);
std::FILE* OpenShellPipe(const char* command, const char* mode);
int CloseShellPipe(std::FILE* pipe);
int RunShell(const char* command);
inline pid_t fork() {
    errno = ENOSYS;
    return -1;
}
inline pid_t waitpid(pid_t, int*, int) {
    errno = ECHILD;
    return -1;
}
}  // namespace rach::testing::posix

namespace std {
inline int RunShellCommand(const char* command) { return rach::testing::posix::RunShell(command); }
}  // namespace std

using rach::testing::posix::fork;
using rach::testing::posix::mkdtemp;
using rach::testing::posix::setenv;
using rach::testing::posix::waitpid;
using std::RunShellCommand;
#define popen(command, mode) rach::testing::posix::OpenShellPipe(command, mode)
#define pclose(pipe) rach::testing::posix::CloseShellPipe(pipe)
#define system(command) RunShellCommand(command)
#ifndef SIGXFSZ
#define SIGXFSZ 25
#endif
#endif
