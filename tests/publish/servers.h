#pragma once
// Real servers on 127.0.0.1 for the publishing tests, started and ended by the tests: OpenSSH's
// sshd with its SFTP subsystem (a test host key; the current user logs in with a test key) and
// ProFTPD with TLS required (a test certificate; one user with a password, no system account).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace rach::testing {

// A server process of the test's own, ended with everything it forked.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts argv and waits until port takes connections; throws std::runtime_error with the
    // server's log when it does not within ten seconds.
    void Start(const std::vector<std::string>& argv, int port, const std::filesystem::path& log);
    // Ends the server and its sessions (by their ids), as a server that goes down would.
    void Stop();
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A port on 127.0.0.1 that nothing listens on now.
int FreePort();
// Runs argv to its end; its exit status.
int RunProgram(const std::vector<std::string>& argv);

class SftpServer {
public:
    SftpServer();
    void Start();
    void Stop() { process_.Stop(); }
    // A new host key, as a server reinstalled (or someone in between) would show.
    void ChangeHostKey();

    int port() const { return port_; }
    // The folder published to, as an address's folder from the root ("//...").
    const std::filesystem::path& remote() const { return remote_; }
    // A HOME whose ~/.ssh holds the key the server lets in.
    const std::filesystem::path& home() const { return home_; }
    // The host key's fingerprint as ssh-keygen prints it.
    std::string fingerprint() const;
    std::string Url() const;

private:
    ScratchDirectory scratch_{"sftp-server"};
    std::filesystem::path remote_;
    std::filesystem::path home_;
    int port_ = 0;
    ServerProcess process_;
};

class FtpsServer {
public:
    // maxFileBytes: a file larger is refused with 552, as a full account answers.
    explicit FtpsServer(std::string certificate = "server", long maxFileBytes = 0);
    void Start();
    void Stop() { process_.Stop(); }
    void UseCertificate(const std::string& name) { certificate_ = name; }

    int port() const { return port_; }
    // The user's home: what the server shows as "/".
    const std::filesystem::path& home() const { return home_; }
    std::string Url(const std::string& folder) const;
    static constexpr const char* kUser = "ala";
    static constexpr const char* kPassword = "tajne-haslo";
    // The fingerprints of the fixtures' certificates' keys (openssl x509 -pubkey | openssl pkey
    // -pubin -outform der | openssl dgst -sha256 -binary | base64).
    static constexpr const char* kServerKey = "SHA256:7/oyiyJmiCGBKwjvV2myTwfLrGPgvjuaAOxe86J5qBo";

private:
    ScratchDirectory scratch_{"ftps-server"};
    std::filesystem::path home_;
    std::string certificate_;
    long maxFileBytes_ = 0;
    int port_ = 0;
    ServerProcess process_;
};

}  // namespace rach::testing
