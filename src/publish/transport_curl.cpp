// The transport through libcurl: SFTP (libssh2) and FTP with explicit TLS, one connection kept
// for every file of a run.

#include <cstring>
#include <mutex>

#include "publish/curl_library.h"
#include "publish/key_digest.h"
#include "publish/transport.h"

namespace rach::publish {

namespace {

// Called only once MakeTransport has found the library.
const CurlLibrary& Curl() { return *LoadCurl(); }

// "SHA256:" and the unpadded base64 of the digest of bytes, as OpenSSH prints a key.
std::string Fingerprint(std::string_view bytes) {
    std::string text = Sha256Base64(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    return "SHA256:" + text;
}

// The fingerprint of the public key in a PEM certificate, as curl's pin compares it.
std::string CertificateKeyFingerprint(std::string_view pem) {
    const std::string key = CertificatePublicKey(pem);
    return key.empty() ? std::string() : Fingerprint(key);
}

// Schannel compares a pin before it keeps the certificate for CURLINFO_CERTINFO, so there a
// pin no key has would hide the certificate the probe is for.
bool FailedPinKeepsCertificate() {
    const curl_version_info_data* info = Curl().version_info(CURLVERSION_NOW);
    return info->ssl_version == nullptr || std::strstr(info->ssl_version, "Schannel") == nullptr;
}

// curl's pin: "sha256//" and the padded base64.
std::string PinOf(const std::string& fingerprint) {
    std::string base64 = fingerprint.substr(fingerprint.find(':') + 1);
    while (base64.size() % 4 != 0) base64 += '=';
    return "sha256//" + base64;
}

std::string QuotedForSftp(const std::string& path) {
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

constexpr long kTls12 =
    static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);

std::string EncodedPath(const std::string& path) { return PercentEncoded(path, "/"); }

// The folder part of path ("" at the top) and its name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

struct Slists {
    curl_slist* list = nullptr;
    ~Slists() { Curl().slist_free_all(list); }
    void Add(const std::string& line) { list = Curl().slist_append(list, line.c_str()); }
};

class CurlTransport final : public Transport {
public:
    CurlTransport(const Destination& destination, const Trust& trust,
                  const Credentials& credentials, const std::atomic<bool>* cancel)
        : destination_(destination), trust_(trust), credentials_(credentials), cancel_(cancel) {
        static std::once_flag once;
        std::call_once(once, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
        curl_ = Curl().easy_init();
        multi_ = Curl().multi_init();
        if (curl_ == nullptr || multi_ == nullptr) {
            Curl().easy_cleanup(curl_);
            Curl().multi_cleanup(multi_);
            throw PublishError(Failure::other, "brak pamięci na połączenie");
        }
    }
    ~CurlTransport() override {
        Curl().easy_cleanup(curl_);
        Curl().multi_cleanup(multi_);
    }

    void Check() override {
        Prepare(TopUrl());
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        Perform("");
    }

    void Upload(const std::string& path, std::string_view bytes) override {
        const auto [folder, name] = SplitPath(path);
        const std::string temporary = UploadTemporaryName(name);
        const std::string temporaryPath = folder.empty() ? temporary : folder + "/" + temporary;
        Prepare(FileUrl(temporaryPath));
        Slists after;
        if (destination_.protocol == Protocol::ftps) {
            // In the file's folder, where the transfer left the connection; a rename over the
            // old page replaces it at once.
            after.Add("RNFR " + temporary);
            after.Add("RNTO " + name);
        } else {
            // SFTP's rename does not replace a file (version 3 of the protocol, as OpenSSH
            // speaks it): the old page goes first, for a moment between the two.
            after.Add("*rm " + QuotedForSftp(SftpPath(path)));
            after.Add("rename " + QuotedForSftp(SftpPath(temporaryPath)) + " " +
                      QuotedForSftp(SftpPath(path)));
        }
        Curl().easy_setopt(curl_, CURLOPT_POSTQUOTE, after.list);
        Curl().easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        Curl().easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS,
                           static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        Curl().easy_setopt(curl_, CURLOPT_NEW_FILE_PERMS, 0644L);
        Curl().easy_setopt(curl_, CURLOPT_NEW_DIRECTORY_PERMS, 0755L);
        Reading reading{bytes};
        Curl().easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadBytes);
        Curl().easy_setopt(curl_, CURLOPT_READDATA, &reading);
        Curl().easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        Perform(path);
    }

    void Remove(const std::string& path) override {
        const auto [folder, name] = SplitPath(path);
        Slists commands;
        if (destination_.protocol == Protocol::ftps) {
            Prepare(FolderUrl(folder));
            commands.Add("DELE " + name);
            Curl().easy_setopt(curl_, CURLOPT_POSTQUOTE, commands.list);
        } else {
            Prepare(TopUrl());
            commands.Add("rm " + QuotedForSftp(SftpPath(path)));
            Curl().easy_setopt(curl_, CURLOPT_QUOTE, commands.list);
        }
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        try {
            Perform(path);
        } catch (const PublishError& error) {
            if (error.failure() != Failure::other || Exists(path)) throw;
        }
    }

private:
    struct Reading {
        std::string_view rest;
    };

    static std::size_t ReadBytes(char* buffer, std::size_t size, std::size_t count, void* data) {
        auto* reading = static_cast<Reading*>(data);
        const std::size_t n = std::min(size * count, reading->rest.size());
        std::memcpy(buffer, reading->rest.data(), n);
        reading->rest.remove_prefix(n);
        return n;
    }

    static int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        const auto* cancel = static_cast<const std::atomic<bool>*>(data);
        return cancel != nullptr && cancel->load() ? 1 : 0;
    }

    static int HostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch,
                       void* data) {
        auto* self = static_cast<CurlTransport*>(data);
        self->shownFingerprint_ = Fingerprint(std::string_view(found->key, found->len));
        if (!self->trust_.fingerprint.empty() &&
            self->shownFingerprint_ == self->trust_.fingerprint)
            return CURLKHSTAT_FINE;
        self->keyRefused_ = true;
        return CURLKHSTAT_REJECT;
    }

    bool Exists(const std::string& path) {
        Prepare(FileUrl(path));
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        const CURLcode code = Transfer();
        return code != CURLE_REMOTE_FILE_NOT_FOUND && code != CURLE_REMOTE_ACCESS_DENIED;
    }

    // Explicit TLS is "ftp://" with TLS required (CURLOPT_USE_SSL): "ftps://" would be the
    // implicit kind, TLS from the first byte, which the program's addresses do not mean.
    std::string Base() const {
        return std::string(destination_.protocol == Protocol::sftp ? "sftp://" : "ftp://") +
               ServerName(destination_);
    }
    bool Absolute() const { return destination_.folder.starts_with("/"); }
    // The folder of path (relative to the destination's) as an address ending in "/".
    std::string FolderUrl(const std::string& path) const {
        std::string url = Base();
        if (destination_.protocol == Protocol::sftp)
            url += Absolute() ? "" : "/~";
        else if (Absolute())
            url += "/%2F";  // from the root, not the login folder
        std::string folder = Absolute() ? destination_.folder.substr(1) : destination_.folder;
        if (!path.empty()) folder += (folder.empty() ? "" : "/") + path;
        url += "/";
        if (!folder.empty()) url += EncodedPath(folder) + "/";
        return url;
    }
    std::string FileUrl(const std::string& path) const {
        const auto [folder, name] = SplitPath(path);
        return FolderUrl(folder) + EncodedPath(name);
    }
    // Where the login leaves the user, or the root for an absolute folder: nothing to make.
    std::string TopUrl() const {
        return Base() + (destination_.protocol == Protocol::sftp && !Absolute() ? "/~/" : "/");
    }
    // The path an SFTP command names: relative ones are taken from the login folder.
    std::string SftpPath(const std::string& path) const {
        if (destination_.folder.empty()) return path;
        return destination_.folder + "/" + path;
    }

    void Prepare(const std::string& url) {
        // Each call sets what it needs; the rest goes back to its default.
        Curl().easy_setopt(curl_, CURLOPT_NOBODY, 0L);
        Curl().easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
        Curl().easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_POSTQUOTE, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
        Curl().easy_setopt(curl_, CURLOPT_READFUNCTION, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_READDATA, nullptr);
        Curl().easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        errorText_[0] = '\0';
        keyRefused_ = false;
        Curl().easy_setopt(curl_, CURLOPT_URL, url.c_str());
        Curl().easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
        Curl().easy_setopt(curl_, CURLOPT_USERNAME, destination_.user.c_str());
        if (!credentials_.password.empty())
            Curl().easy_setopt(curl_, CURLOPT_PASSWORD, credentials_.password.c_str());
        Curl().easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
        // A server that sends nothing for a minute is taken as gone.
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);
        Curl().easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &Progress);
        Curl().easy_setopt(curl_, CURLOPT_XFERINFODATA, cancel_);
        if (destination_.protocol == Protocol::sftp) {
            Curl().easy_setopt(curl_, CURLOPT_SSH_AUTH_TYPES,
                               static_cast<long>(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD |
                                                 CURLSSH_AUTH_KEYBOARD | CURLSSH_AUTH_AGENT));
            // The program's own trust decides (HostKey), not ~/.ssh/known_hosts: an empty list
            // makes every key one the callback is asked about.
            Curl().easy_setopt(curl_, CURLOPT_SSH_KNOWNHOSTS, "/dev/null");
            Curl().easy_setopt(curl_, CURLOPT_SSH_KEYFUNCTION, &HostKey);
            Curl().easy_setopt(curl_, CURLOPT_SSH_KEYDATA, this);
        } else {
            Curl().easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            Curl().easy_setopt(curl_, CURLOPT_FTP_SSL_CCC, static_cast<long>(CURLFTPSSL_CCC_NONE));
            // Servers that insist each data connection resumes the control connection's TLS
            // session (vsftpd's and ProFTPD's default) refuse the second file under TLS 1.3:
            // this libcurl does not resume its sessions there. TLS 1.2 resumes them.
            Curl().easy_setopt(curl_, CURLOPT_SSLVERSION, kTls12);
            if (!trust_.fingerprint.empty()) {
                // A certificate the user accepted by its fingerprint: that key alone, checked
                // before the password is sent.
                Curl().easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 0L);
                Curl().easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 0L);
                pin_ = PinOf(trust_.fingerprint);
                Curl().easy_setopt(curl_, CURLOPT_PINNEDPUBLICKEY, pin_.c_str());
            }
        }
    }

    // The certificate's fingerprint, from a connection that sends no password: where the TLS
    // library allows, a pin no key has ends it right after the handshake, before the login.
    std::string ShownCertificate() {
        CURL* probe = Curl().easy_init();
        if (probe == nullptr) return {};
        Curl().easy_setopt(probe, CURLOPT_URL, (Base() + "/").c_str());
        Curl().easy_setopt(probe, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(probe, CURLOPT_CONNECTTIMEOUT, 30L);
        Curl().easy_setopt(probe, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        Curl().easy_setopt(probe, CURLOPT_SSLVERSION, kTls12);
        Curl().easy_setopt(probe, CURLOPT_SSL_VERIFYPEER, 0L);
        Curl().easy_setopt(probe, CURLOPT_SSL_VERIFYHOST, 0L);
        Curl().easy_setopt(probe, CURLOPT_CERTINFO, 1L);
        if (FailedPinKeepsCertificate())
            Curl().easy_setopt(probe, CURLOPT_PINNEDPUBLICKEY,
                               "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        Curl().easy_setopt(probe, CURLOPT_USERNAME, "");
        Curl().easy_perform(probe);
        std::string fingerprint;
        curl_certinfo* info = nullptr;
        if (Curl().easy_getinfo(probe, CURLINFO_CERTINFO, &info) == CURLE_OK && info != nullptr &&
            info->num_of_certs > 0) {
            for (curl_slist* field = info->certinfo[0]; field != nullptr; field = field->next)
                if (std::strncmp(field->data, "Cert:", 5) == 0)
                    fingerprint = CertificateKeyFingerprint(field->data + 5);
        }
        Curl().easy_cleanup(probe);
        return fingerprint;
    }

    // curl_easy_perform, driven here: this libcurl, between an FTP data connection's passive
    // reply and its connect, sometimes waits on nothing for its whole second of polling, a
    // second per file (3,000 files: most of an hour). Polling at most 10 ms at a time leaves it
    // no such pause. The connection stays in multi_'s cache from one file to the next.
    CURLcode Transfer() {
        Curl().multi_add_handle(multi_, curl_);
        int running = 1;
        CURLMcode polled = CURLM_OK;
        while (running > 0 && polled == CURLM_OK) {
            polled = Curl().multi_perform(multi_, &running);
            if (polled == CURLM_OK && running > 0)
                polled = Curl().multi_poll(multi_, nullptr, 0, 10, nullptr);
        }
        CURLcode code = polled == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_SEND_ERROR;
        int left = 0;
        while (const CURLMsg* message = Curl().multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
                code = message->data.result;
        Curl().multi_remove_handle(multi_, curl_);
        return code;
    }

    void Perform(const std::string& file) {
        const CURLcode code = Transfer();
        if (code == CURLE_OK) return;
        Throw(code, file);
    }

    [[noreturn]] void Throw(CURLcode code, const std::string& file) {
        const std::string server = "serwer " + ServerName(destination_);
        const std::string onFile = file.empty() ? "" : " (plik " + file + ")";
        const std::string detail = errorText_[0] != '\0' ? std::string(": ") + errorText_ : "";
        long response = 0;
        Curl().easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &response);
        if (keyRefused_) {
            if (trust_.fingerprint.empty())
                throw PublishError(
                    Failure::untrusted,
                    server + " pokazał klucz, którego program jeszcze nie zna (" +
                        shownFingerprint_ +
                        "); sprawdź u administratora serwera, że to jego klucz, i zaakceptuj go",
                    shownFingerprint_);
            throw PublishError(
                Failure::keyChanged,
                "UWAGA: klucz serwera " + ServerName(destination_) + " zmienił się (był " +
                    trust_.fingerprint + ", jest " + shownFingerprint_ +
                    "). Ktoś może podszywać się pod serwer, więc niczego nie wysłano. Zapytaj "
                    "administratora serwera, czy zmienił klucz; dopiero wtedy usuń dawny klucz "
                    "w ustawieniach serwera",
                shownFingerprint_);
        }
        switch (code) {
            case CURLE_LOGIN_DENIED:
                throw PublishError(Failure::loginRefused,
                                   server + " nie przyjął użytkownika " + destination_.user +
                                       " z tym hasłem: sprawdź nazwę użytkownika i hasło");
            case CURLE_COULDNT_RESOLVE_HOST:
                throw PublishError(Failure::hostNotFound,
                                   "nie znaleziono serwera " + destination_.host +
                                       ": sprawdź jego nazwę i połączenie z internetem");
            case CURLE_COULDNT_CONNECT:
                throw PublishError(Failure::refused,
                                   server + " odmówił połączenia" + onFile +
                                       ": sprawdź adres i port serwera i czy serwer działa");
            case CURLE_PEER_FAILED_VERIFICATION: {
                const std::string shown = ShownCertificate();
                throw PublishError(
                    Failure::untrusted,
                    "certyfikat serwera " + ServerName(destination_) +
                        " nie jest potwierdzony przez system (np. certyfikat z własnym "
                        "podpisem)" +
                        (shown.empty() ? "" : "; odcisk jego klucza: " + shown) +
                        "; zaakceptuj go tylko, gdy administrator serwera potwierdzi ten odcisk",
                    shown);
            }
            case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
                throw PublishError(
                    Failure::keyChanged,
                    "UWAGA: certyfikat serwera " + ServerName(destination_) +
                        " nie jest tym zaakceptowanym wcześniej (" + trust_.fingerprint +
                        "). Ktoś może podszywać się pod serwer, więc niczego nie wysłano; "
                        "zapytaj administratora serwera, czy zmienił certyfikat");
            case CURLE_USE_SSL_FAILED:
                throw PublishError(Failure::noTls,
                                   server +
                                       " nie obsługuje FTP z szyfrowaniem TLS (FTPS); "
                                       "program nie wysyła haseł bez szyfrowania: użyj "
                                       "SFTP albo poproś administratora o włączenie TLS");
            case CURLE_REMOTE_DISK_FULL:
                throw PublishError(Failure::quota, server + " nie ma miejsca" + onFile +
                                                       ": zwolnij miejsce na koncie serwera");
            case CURLE_OPERATION_TIMEDOUT:
                throw PublishError(Failure::timeout,
                                   server + " przestał odpowiadać" + onFile +
                                       ": spróbuj ponownie później; wysłane pliki są zapamiętane");
            case CURLE_ABORTED_BY_CALLBACK:
                throw PublishError(Failure::cancelled, "wysyłanie przerwano" + onFile);
            default: break;
        }
        // FTP tells a full quota by its reply: 452 and 552.
        if ((code == CURLE_UPLOAD_FAILED || code == CURLE_QUOTE_ERROR) &&
            (response == 452 || response == 552))
            throw PublishError(Failure::quota, server + " nie ma miejsca" + onFile +
                                                   ": zwolnij miejsce na koncie serwera");
        if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING ||
            code == CURLE_SSH || code == CURLE_PARTIAL_FILE || code == CURLE_SSL_CONNECT_ERROR)
            throw PublishError(Failure::other, "połączenie z serwerem " + ServerName(destination_) +
                                                   " zerwane" + onFile + detail +
                                                   "; wyślij ponownie: dokończy od tego miejsca");
        throw PublishError(Failure::other, server + " odmówił" + onFile + detail +
                                               "; sprawdź prawa do folderu na serwerze");
    }

    Destination destination_;
    Trust trust_;
    Credentials credentials_;
    const std::atomic<bool>* cancel_;
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    std::string pin_;
    std::string shownFingerprint_;
    bool keyRefused_ = false;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(const Destination& destination, const Trust& trust,
                                         const Credentials& credentials,
                                         const std::atomic<bool>* cancel) {
    std::string problem;
    if (LoadCurl(&problem) == nullptr)
        throw PublishError(Failure::notAvailable,
                           "nie można otworzyć biblioteki libcurl, przez którą program wysyła "
                           "strony (" +
                               problem +
                               "); zainstaluj ją (w Debianie pakiet libcurl4) albo skopiuj "
                               "folder rachowników na serwer innym programem (SFTP albo FTPS)");
    return std::make_unique<CurlTransport>(destination, trust, credentials, cancel);
}

bool PublishingAvailable() { return true; }

}  // namespace rach::publish
