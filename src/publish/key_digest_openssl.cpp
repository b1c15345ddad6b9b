// The digest and the certificate's key through OpenSSL, the library libcurl uses here. It is
// opened with the transport, never at the program's start (libcrypto is large to map and bind).

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/shared_library_posix.h"
#include "publish/key_digest.h"

namespace rach::publish {

namespace {

struct Crypto {
    SharedLibrary library{RACHOWNIKI_CRYPTO_SONAME};
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&BIO_new_mem_buf) memoryBio = nullptr;
    decltype(&BIO_free) freeBio = nullptr;
    decltype(&PEM_read_bio_X509) readPem = nullptr;
    decltype(&X509_get0_pubkey) publicKey = nullptr;
    decltype(&i2d_PUBKEY) publicKeyDer = nullptr;
    decltype(&X509_free) freeCertificate = nullptr;
    decltype(&CRYPTO_free) freeBytes = nullptr;  // what OPENSSL_free calls
    bool complete = false;

    Crypto() {
        complete =
            library.Bind(digest, "EVP_Digest") && library.Bind(sha256, "EVP_sha256") &&
            library.Bind(encodeBlock, "EVP_EncodeBlock") &&
            library.Bind(memoryBio, "BIO_new_mem_buf") && library.Bind(freeBio, "BIO_free") &&
            library.Bind(readPem, "PEM_read_bio_X509") &&
            library.Bind(publicKey, "X509_get0_pubkey") &&
            library.Bind(publicKeyDer, "i2d_PUBKEY") &&
            library.Bind(freeCertificate, "X509_free") && library.Bind(freeBytes, "CRYPTO_free");
    }
};

// Null without the library (then no fingerprint matches one the user accepted).
const Crypto* LoadCrypto() {
    static const Crypto* const loaded = new Crypto();  // kept to the end, as the library is
    return loaded->complete ? loaded : nullptr;
}

}  // namespace

std::string Sha256Base64(std::string_view bytes) {
    const Crypto* crypto = LoadCrypto();
    if (crypto == nullptr) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    crypto->digest(bytes.data(), bytes.size(), digest, &length, crypto->sha256(), nullptr);
    unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int written = crypto->encodeBlock(base64, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(written));
}

std::string CertificatePublicKey(std::string_view pem) {
    const Crypto* crypto = LoadCrypto();
    if (crypto == nullptr) return {};
    BIO* bio = crypto->memoryBio(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) return {};
    X509* certificate = crypto->readPem(bio, nullptr, nullptr, nullptr);
    crypto->freeBio(bio);
    if (certificate == nullptr) return {};
    std::string key;
    unsigned char* der = nullptr;
    const int length = crypto->publicKeyDer(crypto->publicKey(certificate), &der);
    if (length > 0)
        key.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    crypto->freeBytes(der, OPENSSL_FILE, OPENSSL_LINE);
    crypto->freeCertificate(certificate);
    return key;
}

}  // namespace rach::publish
