/*
 * Runs the typist as a child process, kills it without warning and judges the files it leaves. The
 * constructor starts the program with its output on a pipe; the waiting functions and Pass read
 * that pipe through ReadSome, and TakeLine keeps the latest counts told. Kill ends the child and
 * then reads what was still in the pipe, so CheckAfterKill belongs after it, when the counts are
 * final. CheckAfterKill compares them with stat.dat and the recovery file, allowing for what the
 * typist did but could not tell any more.
 */
#include "kill_check.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "model/database.h"
#include "model/database_recovery.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/test_dates.h"
#include "typist_plan.h"

namespace rach::testing::typist {

namespace fs = std::filesystem;

fs::path TypistProgram() { return RACHOWNIKI_TYPIST; }

TypistProcess::TypistProcess(const fs::path& start, const fs::path& settings, int games,
                             int saveEvery, int paceMs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    const std::string program = TypistProgram().string();
    std::vector<std::string> args = {program,
                                     start.string(),
                                     settings.string(),
                                     std::to_string(games),
                                     std::to_string(saveEvery),
                                     std::to_string(paceMs)};
    // These pointers lead into the strings of args, which must stay unchanged until execv; the
    // closing null pointer marks the end of the list. All this is built before fork, so the child
    // has little to do before execv.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    // The child writes its standard output into the pipe and needs no screen. _exit is reached
    // only if execv fails, and it ends the child without running the exit handlers copied from the
    // test program.
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LC_ALL", "pl_PL.UTF-8", 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its copy of the write end, so the pipe ends when the child dies. With
    // it open, poll would just time out, ReadSome would keep returning true, and the loop in Kill
    // would never finish.
    out_ = pipeFds[0];
}

TypistProcess::~TypistProcess() {
    // Kill comes before the close, as it still reads from out_.
    if (pid_ > 0) Kill();
    if (out_ >= 0) ::close(out_);
}

bool TypistProcess::ReadSome(int timeoutMs) {
    pollfd ready{out_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, timeoutMs);
    // A timeout or an interrupting signal is not the end, so the caller may go on reading; any
    // other failure of poll gives false.
    if (polled <= 0) return polled == 0 || errno == EINTR;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR;
    if (n == 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    output_.append(buffer, static_cast<std::size_t>(n));
    // A read may bring several lines or part of one. From "game 4\nsav" the line "game 4" is taken
    // and "sav" waits in pending_ for the rest. output_ keeps the whole text for failure messages.
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        // The line is a view into pending_, so it must be used up before the erase.
        TakeLine(std::string_view(pending_).substr(0, end));
        pending_.erase(0, end + 1);
    }
    return true;
}

void TypistProcess::TakeLine(std::string_view line) {
    const auto number = [&](std::string_view prefix) {
        // atoi needs a closing zero, which a string_view does not promise, hence the copy.
        return std::atoi(std::string(line.substr(prefix.size())).c_str());
    };
    if (line == "ready") ready_ = true;
    if (line.starts_with("game ")) typed_ = number("game ");
    if (line.starts_with("saving ")) saving_ = number("saving ");
    if (line.starts_with("saved ")) saved_ = number("saved ");
    if (line.starts_with("paused ")) paused_ = true;
}

bool TypistProcess::WaitUntil(const std::function<bool()>& told, int timeoutMs) {
    // The deadline is set once, so a typist that keeps printing can't stretch the wait: each read
    // gets only the time left. What has been told already returns true without reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!told()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return told();
    }
    return true;
}

void TypistProcess::Pass(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return;
    }
}

void TypistProcess::Kill() {
    // Also makes a second call harmless. pid_ must not reach kill as -1, which POSIX takes to mean
    // every process the caller may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Waits for the child's real end, again after an interrupting signal, so that nothing writes
    // to the files any more when they are checked.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    while (ReadSome(0)) {}
}

namespace {

// Whether players are the first games of the season in order, each tournament as typed; the
// number of games through count.
std::string SeasonPrefixProblem(const Players& players, int& count) {
    count = 0;
    // No player at all is a valid start of the season: the kill may have come before the first
    // save.
    if (players.empty()) return {};
    if (players.size() != 1) return "more than one player";
    const Player_& player = players.front();
    if (player.name != kPlayer || player.directory != kDirectory) return "another player";
    int tour = 0;
    // Taken by reference, because the test for the last tournament below compares addresses.
    for (const Tour_& typed : player.tours) {
        if (typed.name != TourName(tour)) return "tournament " + typed.name + " out of order";
        for (const Game_& game : typed.games) {
            const PlannedGame planned = Planned(count);
            if (planned.tour != tour || game.round != planned.round ||
                game.opponent != planned.opponent || game.opponentRank != planned.rank ||
                game.score != planned.score || game.opponentScore != planned.opponentScore)
                return "game " + std::to_string(count + 1) + " is not the one typed";
            // count runs on across the tournaments and is also the index of the next planned game;
            // the message above adds 1 to count from one.
            ++count;
        }
        // Only the last tournament may still wait for its games.
        if (&typed != &player.tours.back() && count != (tour + 1) * kGamesPerTour)
            return "tournament " + typed.name + " lacks games";
        ++tour;
    }
    return {};
}

}  // namespace

KillCheck CheckAfterKill(const fs::path& start, const TypistProcess& typist) {
    KillCheck check;
    const RegionalDates& dates = PolishTestDates();
    const auto fail = [&](const std::string& why) {
        check.failure = why + " (typed " + std::to_string(typist.typed()) + ", saved " +
                        std::to_string(typist.saved()) + ")";
        return check;
    };
    const fs::path recovery = start / kRecoveryFileName;
    // Parsed before FindRecovery is called, since that may remove the file when it equals
    // stat.dat.
    if (fs::exists(recovery)) {
        try {
            ParseDatabase(ReadBytes(recovery), dates);
        } catch (const std::exception& error) {
            return fail(std::string("the recovery file does not load: ") + error.what());
        }
    }
    State state;
    try {
        state.startDirectory = start;
        LoadDatabase(state, dates);
    } catch (const std::exception& error) {
        return fail(std::string("stat.dat does not load: ") + error.what());
    }
    // With 20 games saved and a save of 30 begun, stat.dat may hold 20 or 30; 25 would be a save
    // written in part.
    int inDatabase = 0;
    if (const std::string problem = SeasonPrefixProblem(state.players, inDatabase);
        !problem.empty())
        return fail("stat.dat: " + problem);
    // A save that was under way may have taken its place before it could say so.
    if (inDatabase < typist.saved() ||
        (inDatabase != typist.saved() && inDatabase != typist.saving()))
        return fail("stat.dat holds " + std::to_string(inDatabase) + " games");

    std::optional<FoundRecovery> found;
    try {
        found = FindRecovery(state, dates);
    } catch (const std::exception& error) {
        return fail(std::string("the recovery is not found: ") + error.what());
    }
    if (found && !found->problem.empty()) return fail("the recovery file: " + found->problem);
    // Looked for only after FindRecovery, whose work includes removing such leftovers.
    for (const fs::directory_entry& entry : fs::directory_iterator(start))
        if (IsTemporaryNameOf(PathText(entry.path().filename()), kRecoveryFileName))
            return fail("a temporary file of the recovery file is left");
    check.recoveryFound = found.has_value();
    // The recovery goes before stat.dat, as on the next start, and so must hold at least as many
    // games.
    const Players& shown = found ? found->players : state.players;
    if (const std::string problem = SeasonPrefixProblem(shown, check.games); !problem.empty())
        return fail("the recovered records: " + problem);
    if (check.games < inDatabase) return fail("the recovery holds less than stat.dat");
    // One game may be in the records before the typist could tell it.
    if (check.games > typist.typed() + 1)
        return fail("the records hold " + std::to_string(check.games) + " games");
    // Lost games are reported here and not as a failure. With 57 games told, 55 in the records
    // give false, 57 or 58 give true, and 59 have already failed above.
    check.complete = check.games >= typist.typed();
    return check;
}

}  // namespace rach::testing::typist
