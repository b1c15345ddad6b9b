#pragma once
// The typist (recovery_typist.cpp) run as a child process and killed with SIGKILL, and what a
// kill may leave: stat.dat whole, the recovery file readable, and the next start's records (the
// recovery offered back, else stat.dat) a prefix of the typed season holding at least what was
// saved. POSIX only.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace rach::testing::typist {

class TypistProcess {
public:
    TypistProcess(const std::filesystem::path& start, const std::filesystem::path& settings,
                  int games, int saveEvery, int paceMs);
    ~TypistProcess();
    TypistProcess(const TypistProcess&) = delete;
    TypistProcess& operator=(const TypistProcess&) = delete;

    // Reads its lines until it has told "ready", "game N", "saving N" or "paused" (true), or
    // timeoutMs pass, or it ends.
    bool WaitForReady(int timeoutMs) {
        return WaitUntil([this] { return ready_; }, timeoutMs);
    }
    bool WaitForGame(int n, int timeoutMs) {
        return WaitUntil([this, n] { return typed_ >= n; }, timeoutMs);
    }
    bool WaitForSaving(int n, int timeoutMs) {
        return WaitUntil([this, n] { return saving_ >= n; }, timeoutMs);
    }
    bool WaitForPause(int timeoutMs) {
        return WaitUntil([this] { return paused_; }, timeoutMs);
    }
    // Reads its lines for ms.
    void Pass(int ms);
    // SIGKILL, then what it printed before it died.
    void Kill();

    int typed() const { return typed_; }  // games the window took, as told
    int saved() const { return saved_; }  // games the last finished save held
    int saving() const { return saving_; }
    const std::string& output() const { return output_; }

private:
    bool WaitUntil(const std::function<bool()>& told, int timeoutMs);
    // One read of what is there within timeoutMs; false at its end.
    bool ReadSome(int timeoutMs);
    void TakeLine(std::string_view line);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::string output_;
    bool ready_ = false;
    bool paused_ = false;
    int typed_ = 0;
    int saved_ = 0;
    int saving_ = 0;
};

struct KillCheck {
    std::string failure;         // empty when everything held
    bool recoveryFound = false;  // the next start offered a recovery
    bool complete = false;       // its records (or stat.dat's) hold every game typed
    int games = 0;               // the games the next start would show
};
// After a kill of a typist in start, as the next start sees it (leftovers removed, a recovery
// equal to stat.dat removed).
KillCheck CheckAfterKill(const std::filesystem::path& start, const TypistProcess& typist);

// The typist program, for a new process.
std::filesystem::path TypistProgram();

}  // namespace rach::testing::typist
