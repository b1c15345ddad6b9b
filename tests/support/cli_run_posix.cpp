/*
 * Starts the command line program with posix_spawnp, its standard output and error on two pipes,
 * and collects both texts and the exit status. RunCli puts together the arguments and environment,
 * spawns, closes its own write ends, drains the pipes and only then waits for the program. That
 * order matters: a pipe ends only when every write end is closed, and a program with a full pipe
 * would never exit. System errors are thrown as std::system_error.
 */
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "support/cli_run.h"

extern char** environ;

namespace rach::testing {

namespace {

// Reads errno, so it has to be called straight after the failed call, before anything else can
// change it.
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The tests' environment with the given variables replacing those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool overridden = false;
        for (const std::string& o : overrides)
            overridden = overridden || o.substr(0, o.find('=')) == name;
        // Dropped rather than kept beside the new value: with two LC_ALL entries a lookup commonly
        // finds the first, which would be the inherited one.
        if (!overridden) variables.push_back(variable);
    }
    variables.insert(variables.end(), overrides.begin(), overrides.end());
    return variables;
}

// The pointers lead into the strings of texts, which must outlive them and stay unchanged
// meanwhile. The null at the end is how the spawned program's argument and environment lists are
// terminated.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes to their ends together, so that neither can fill up and stall the program.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a closed pipe may report only a hang-up,
            // and the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe no longer wakes the loop
                // while the other is still open.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

bool RunsWindowsCli() {
    const char* windowsCli = std::getenv("RACHOWNIKI_TEST_WINDOWS_CLI");
    // A variable that is set but empty counts as not set.
    return windowsCli != nullptr && *windowsCli != '\0';
}

std::vector<std::string> CliCommand() {
    if (RunsWindowsCli()) return {"wine", std::getenv("RACHOWNIKI_TEST_WINDOWS_CLI")};
    return {RACHOWNIKI_CLI};
}

CliRun RunCli(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    std::vector<std::string> argv = CliCommand();
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = Environment(environment);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the write ends out of programs started meanwhile by other threads, which
    // would hold the pipes open and leave Drain waiting. The copies made by dup2 below do not
    // carry the flag, so the program keeps its own.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) Fail("pipe");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) Fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = 0;
    // The p variant looks up a name without a slash, such as wine, on PATH. The pointer lists are
    // temporaries that live until this call has returned.
    const int spawned = ::posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr,
                                       Pointers(argv).data(), Pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // posix_spawnp returns the error number instead of setting errno, so Fail cannot be used here.
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        throw std::system_error(spawned, std::generic_category(), "cannot start " + argv.front());
    }

    CliRun run;
    Drain(outPipe[0], errPipe[0], run.out, run.err);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) Fail("waitpid");
    // A program ended by a signal has no exit status and leaves the -1 in place.
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace rach::testing
