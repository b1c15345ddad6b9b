#include "fault_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "base/date_time.h"
#include "base/text.h"

namespace rach::fault {

ScratchDirectory::ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rachowniki-fault-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    // Tests take permissions away; give them back so everything can be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ec);
}

TreeSnapshot Snapshot(const std::filesystem::path& directory) {
    TreeSnapshot snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string relative = std::filesystem::relative(entry.path(), directory).string();
        const auto status = entry.symlink_status();
        if (std::filesystem::is_symlink(status))
            snapshot[relative] = "link";
        else if (std::filesystem::is_directory(status))
            snapshot[relative] = "/";
        else if (std::filesystem::is_regular_file(status))
            snapshot[relative] = ReadBytes(entry.path());
        else
            snapshot[relative] = "special";
    }
    return snapshot;
}

TreeSnapshot Outside(const TreeSnapshot& snapshot, const std::string& prefix) {
    TreeSnapshot outside;
    for (const auto& [path, contents] : snapshot)
        if (path != prefix && path.rfind(prefix + "/", 0) != 0) outside.emplace(path, contents);
    return outside;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

Players MakePlayers(int playerCount, int toursPerPlayer, int gamesPerTour, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> points(0, 600);
    const DateTime firstDay = EncodeDate(1990, 1, 1).value();
    Players players;
    for (int p = 0; p < playerCount; ++p) {
        Player_& player = players.emplace_back();
        player.name = "Gracz " + IntToStr(seed) + "-" + IntToStr(p) + " \xA3\xF3\xBF";
        player.directory = "katalog" + IntToStr(p);
        for (int t = 0; t < toursPerPlayer; ++t) {
            Tour_& tour = player.tours.emplace_back();
            tour.name = "Turniej " + IntToStr(t) + " \x9C" + "wi\xEAty";
            tour.date = firstDay + static_cast<double>(random() % 12000);
            tour.rank = points(random);
            for (int g = 0; g < gamesPerTour; ++g) {
                Game_& game = tour.games.emplace_back();
                game.opponent = "Przeciwnik " + IntToStr(random() % 500);
                game.round = g + 1;
                game.opponentRank = points(random);
                game.score = points(random);
                game.opponentScore = points(random);
            }
        }
    }
    return players;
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
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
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
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace rach::fault
