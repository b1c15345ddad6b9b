#pragma once
// The one way the program reaches a server. Every path is relative to the destination's folder,
// "/" between its parts. A file is first sent under a temporary name in its own folder and then
// renamed over the old one, so a reader of the site never gets half a page; folders on the way
// are made as needed. Nothing else on the server is touched.

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "publish/destination.h"

namespace rach::publish {

enum class Failure {
    loginRefused,  // wrong user, password or key
    hostNotFound,  // the name does not resolve
    refused,       // nothing listens there, or a firewall says no
    untrusted,     // the certificate or host key is not known to be the server's
    keyChanged,    // it is not the one trusted before: perhaps someone in between
    quota,         // the server's disk or the account's quota is full
    timeout,       // the server stopped answering
    noTls,         // an FTP server without TLS: nothing is sent to it
    notAvailable,  // this build of the program cannot publish
    cancelled,     // the user stopped it
    other,
};

// A failure the user can meet; what() is UTF-8 Polish, names the server (and the file) and
// says what to do. An untrusted server carries the fingerprint of what it showed.
class PublishError : public std::runtime_error {
public:
    PublishError(Failure failure, const std::string& message, std::string fingerprint = {})
        : std::runtime_error(message), failure_(failure), fingerprint_(std::move(fingerprint)) {}
    Failure failure() const { return failure_; }
    // "SHA256:" and the base64 of the digest, as OpenSSH shows a host key; for FTPS the
    // certificate's public key.
    const std::string& fingerprint() const { return fingerprint_; }

private:
    Failure failure_;
    std::string fingerprint_;
};

// What the server must show to be trusted.
struct Trust {
    // The fingerprint accepted (pinned earlier, or given for this run). Empty: SFTP trusts
    // nothing (an unknown key is reported as untrusted, with its fingerprint); FTPS trusts a
    // certificate the system's store vouches for.
    std::string fingerprint;
};

struct Credentials {
    std::string password;  // empty: SFTP tries the user's own keys only
};

class Transport {
public:
    virtual ~Transport() = default;
    // Connects and logs in, sending nothing: "Sprawdź połączenie".
    virtual void Check() = 0;
    // Sends bytes as the file at path, through a temporary name beside it.
    virtual void Upload(const std::string& path, std::string_view bytes) = 0;
    // Removes the file at path; one already missing is no failure.
    virtual void Remove(const std::string& path) = 0;
};

// The temporary name a file is sent under, beside it: hidden, marked as the program's, and the
// same each time, so an upload cut short is replaced by the next one, not left beside it.
std::string UploadTemporaryName(std::string_view fileName);

// The transport of this build for destination (libcurl where the build has it; else one whose
// every call says in Polish that publishing is not available). cancel, when set, stops a
// transfer under way (Failure::cancelled).
std::unique_ptr<Transport> MakeTransport(const Destination& destination, const Trust& trust,
                                         const Credentials& credentials,
                                         const std::atomic<bool>* cancel = nullptr);
// Whether MakeTransport gives one that can reach a server.
bool PublishingAvailable();
// What a build that cannot publish says.
inline constexpr const char* kPublishingNotAvailable =
    "ta wersja programu nie umie wysyłać stron na serwer; skopiuj folder rachowników na serwer "
    "innym programem (SFTP albo FTPS)";

}  // namespace rach::publish
