/*
 * Runs external programs for the publishing tests: short ones to their end, servers until a test
 * stops them. The two server classes take a free port, write keys and configuration into a scratch
 * directory and hand a command line to ServerProcess, which forks it and polls the port until it
 * answers. Shared state is the process id, -1 while nothing runs. A server's configuration must be
 * on disk before its process starts, and stopping kills its descendants as well, since servers
 * fork a process per session.
 */
#include "publish/servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

namespace rach::testing {

namespace fs = std::filesystem;

namespace {

// Makes a full TCP connection and drops it at once, so a server that is up sees one short session
// without data from this check. A refused connection gives false.
bool Listening(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// The processes whose parent is pid, read from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Entries of /proc named by digits alone are processes; others, such as "meminfo", are
        // passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and this read; it then counts as no child.
        if (!std::getline(stat, line)) continue;
        // The command name stands in parentheses and may itself hold spaces or a ')', so fields
        // are counted from the last one. From "412 (sshd) S 400 ..." the rest is "S 400 ...",
        // which gives state S and parent 400.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == pid) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Goes down to the children before killing pid: once a parent is dead, its children get another
// parent and could no longer be found through it.
void KillTree(pid_t pid) {
    for (const pid_t child : ChildrenOf(pid)) KillTree(child);
    kill(pid, SIGKILL);
}

// The pointers lead into argv's own strings, so argv must outlive the result unchanged. The
// closing null is the end mark the exec calls need.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
    out.push_back(nullptr);
    return out;
}

const fs::path kFixtures = Fixtures("publish");

}  // namespace

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Start(const std::vector<std::string>& argv, int port, const fs::path& log) {
    // Starting again replaces the running server, so its port is free for the new one.
    Stop();
    std::vector<char*> args = Argv(argv);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Appending keeps the output of earlier starts in the same log. If the log cannot be
        // opened, the server writes to the test's own output.
        FILE* out = std::fopen(log.c_str(), "a");
        if (out != nullptr) {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(out), STDERR_FILENO);
        }
        execv(args[0], args.data());
        // Reached when execv fails. _exit leaves out the exit handlers and stream buffers the
        // child inherited from the test program, which exit would run and flush a second time.
        _exit(127);
    }
    pid_ = pid;
    // 200 rounds with 50 ms of sleep make the ten seconds.
    for (int i = 0; i < 200; ++i) {
        if (Listening(port)) return;
        int status = 0;
        // WNOHANG returns 0 while the server lives. If it has ended, this call reaps it and its id
        // must be forgotten, for the system may give the id to another process that Stop would
        // then kill.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Ends a server that was too slow; after an early exit pid_ is -1 and this does nothing.
    Stop();
    throw std::runtime_error(argv.front() + " did not start: " + ReadBytes(log));
}

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    KillTree(pid_);
    // Collects the killed server, which would otherwise stay as a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Port 0, left by the empty address, lets the kernel choose; getsockname then tells which. The
// socket is closed so that the server can bind the port itself.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args = Argv(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program that could not be run gives 127, one ended by a signal -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SftpServer::SftpServer() {
    const fs::path dir = scratch_.path();
    remote_ = dir / "remote";
    home_ = dir / "home";
    fs::create_directories(remote_);
    fs::create_directories(home_ / ".ssh");
    if (RunProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                    (home_ / ".ssh/id_rsa").string()}) != 0)
        throw std::runtime_error("ssh-keygen failed");
    fs::copy_file(home_ / ".ssh/id_rsa.pub", dir / "authorized_keys");
    // The configuration below names this key file, and port_ must be set before it is written.
    ChangeHostKey();
    port_ = FreePort();
    std::ofstream config(dir / "sshd_config");
    config << "Port " << port_ << "\nListenAddress 127.0.0.1\nHostKey " << (dir / "host").string()
           << "\nPidFile " << (dir / "sshd.pid").string() << "\nAuthorizedKeysFile "
           << (dir / "authorized_keys").string()
           << "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
              "StrictModes no\nPermitRootLogin prohibit-password\n"
              "Subsystem sftp internal-sftp\n";
}

void SftpServer::ChangeHostKey() {
    const fs::path key = scratch_.path() / "host";
    // ssh-keygen asks before it overwrites a key, so both halves of the old one go first. On the
    // first call there are none, which remove accepts.
    fs::remove(key);
    fs::remove(key.string() + ".pub");
    if (RunProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key.string()}) != 0)
        throw std::runtime_error("ssh-keygen failed");
}

void SftpServer::Start() {
    // sshd run by root wants its privilege separation folder; elsewhere it is there already.
    std::error_code ec;
    if (geteuid() == 0) fs::create_directories("/run/sshd", ec);
    // -D keeps sshd in the foreground, so the forked process is the server itself and Stop has the
    // right id.
    process_.Start({"/usr/sbin/sshd", "-D", "-e", "-f", (scratch_.path() / "sshd_config").string()},
                   port_, scratch_.path() / "sshd.log");
}

std::string SftpServer::fingerprint() const {
    const fs::path out = scratch_.path() / "fingerprint.txt";
    const std::string command =
        "ssh-keygen -lf " + (scratch_.path() / "host.pub").string() + " > " + out.string();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ssh-keygen -l failed");
    std::istringstream line(ReadBytes(out));
    std::string bits;
    std::string fingerprint;
    // The line reads like "256 SHA256:... comment (ED25519)"; the second field is the fingerprint.
    line >> bits >> fingerprint;
    return fingerprint;
}

std::string SftpServer::Url() const {
    std::string user = getenv("USER") != nullptr ? getenv("USER") : "";
    if (user.empty()) user = geteuid() == 0 ? "root" : "";
    // remote_ is absolute, so the address has two slashes after the port: "/tmp/x/remote" becomes
    // "...:2222//tmp/x/remote".
    return "sftp://" + user + "@127.0.0.1:" + std::to_string(port_) + "/" + remote_.string();
}

FtpsServer::FtpsServer(std::string certificate, long maxFileBytes)
    : certificate_(std::move(certificate)), maxFileBytes_(maxFileBytes) {
    home_ = scratch_.path() / "home";
    fs::create_directories(home_);
    port_ = FreePort();
}

// Writes the configuration anew at every start, so a certificate chosen with UseCertificate takes
// effect at the next one. The inner blocks close the files before proftpd reads them.
void FtpsServer::Start() {
    const fs::path dir = scratch_.path();
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // openssl passwd -6 -salt rachtest tajne-haslo
    const std::string hash =
        "$6$rachtest$lBL0a6bc6vnS99dIq9ptSxS3HpFyRLaO31zm2fAaToE/"
        "R4MEIUzW5sJrqftOTVN2smYi4dUdL3ko7ZQpnlf3p1";
    {
        std::ofstream users(dir / "ftpd.passwd");
        // The user gets the test process's own uid and gid, so the files the server stores belong
        // to whoever runs the tests.
        users << kUser << ":" << hash << ":" << uid << ":" << gid << "::" << home_.string()
              << ":/bin/sh\n";
        std::ofstream groups(dir / "ftpd.group");
        groups << "test:x:" << gid << ":\n";
    }
    fs::permissions(dir / "ftpd.passwd", fs::perms::owner_read | fs::perms::owner_write);
    const std::string certificate = (kFixtures / (certificate_ + ".crt")).string();
    const std::string key = (kFixtures / (certificate_ + ".key")).string();
    {
        std::ofstream config(dir / "proftpd.conf");
        config << "ServerName \"test\"\nServerType standalone\nDefaultServer on\nPort " << port_
               << "\nDefaultAddress 127.0.0.1\nSocketBindTight on\nUseIPv6 off\n"
               << (uid == 0 ? "User root\nGroup root\nRootLogin on\n" : "") << "PidFile "
               << (dir / "proftpd.pid").string() << "\nScoreboardFile "
               << (dir / "proftpd.scoreboard").string()
               << "\nDelayTable none\nWtmpLog off\nTransferLog none\nSystemLog "
               << (dir / "proftpd.log").string()
               << "\nUseReverseDNS off\nRequireValidShell off\nAuthOrder mod_auth_file.c\n"
                  "AuthUserFile "
               << (dir / "ftpd.passwd").string() << "\nAuthGroupFile "
               << (dir / "ftpd.group").string()
               << "\nDefaultRoot ~\nAllowOverwrite on\nModulePath /usr/lib/proftpd\n"
                  "LoadModule mod_tls.c\nTLSEngine on\nTLSRequired on\n"
                  "TLSProtocol TLSv1.2 TLSv1.3\nTLSECCertificateFile "
               << certificate << "\nTLSECCertificateKeyFile " << key
               << "\nTLSVerifyClient off\nTLSLog " << (dir / "tls.log").string() << "\n";
        // Zero, the default, writes no limit.
        if (maxFileBytes_ > 0) config << "MaxStoreFileSize " << maxFileBytes_ << " B\n";
        // Wine's Schannel does not resume TLS sessions, so the Windows program under Wine
        // cannot meet ProFTPD's default of a data connection resuming the control one's.
        if (RunsWindowsCli()) config << "TLSOptions NoSessionReuseRequired\n";
    }
    process_.Start({"/usr/sbin/proftpd", "-n", "-q", "-c", (dir / "proftpd.conf").string()}, port_,
                   dir / "proftpd.out");
}

std::string FtpsServer::Url(const std::string& folder) const {
    return std::string("ftps://") + kUser + "@127.0.0.1:" + std::to_string(port_) + "/" + folder;
}

}  // namespace rach::testing
