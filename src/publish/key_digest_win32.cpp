// The digest and the certificate's key through Windows' own CNG and CryptoAPI, which Schannel,
// libcurl's TLS here, uses too.

#include <windows.h>
// After windows.h, whose types they use.
#include <bcrypt.h>
#include <wincrypt.h>

#include <memory>

#include "publish/key_digest.h"

namespace rach::publish {

namespace {

// Returns an empty string when either call fails. The first call, given no buffer, reports the
// room needed with the terminating zero; the second writes the text and sets length to the
// characters without it. For a 32-byte digest that is 45, then 44. CRYPT_STRING_NOCRLF matters
// because a line end inside the text would break comparisons of fingerprints.
std::string Base64(const unsigned char* bytes, DWORD size) {
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    if (!CryptBinaryToStringA(bytes, size, kFlags, nullptr, &length)) return {};
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(bytes, size, kFlags, text.data(), &length)) return {};
    text.resize(length);  // without the terminating zero
    return text;
}

}  // namespace

std::string Sha256Base64(std::string_view bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // No handle is open yet when this fails, so returning at once leaks nothing; from here on
    // every path must reach the close at the end.
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return {};
    unsigned char digest[32];
    BCRYPT_HASH_HANDLE hash = nullptr;
    // done carries success through the steps: after a failure the later ones are skipped, but
    // control still reaches the clean-up below.
    bool done = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    // BCryptHashData takes a non-const pointer but only reads it.
    auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    done = done && BCRYPT_SUCCESS(BCryptHashData(hash, input, static_cast<ULONG>(bytes.size()), 0));
    done = done && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
    // hash stays null when its creation failed. It is destroyed before the provider it was created
    // from is closed.
    if (hash != nullptr) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return done ? Base64(digest, sizeof digest) : std::string();
}

// Goes from PEM text to DER bytes to a parsed certificate, then encodes its key part again as DER.
// Sizes are asked for first and data fetched second.
std::string CertificatePublicKey(std::string_view pem) {
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr))
        return {};
    std::string der(size, '\0');
    auto* derBytes = reinterpret_cast<BYTE*>(der.data());
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              derBytes, &size, nullptr, nullptr))
        return {};
    const std::unique_ptr<const CERT_CONTEXT, decltype(&CertFreeCertificateContext)> certificate(
        CertCreateCertificateContext(X509_ASN_ENCODING, derBytes, size),
        &CertFreeCertificateContext);
    if (certificate == nullptr) return {};
    // info points into the certificate's context, so certificate must live until the last encoding
    // call below.
    CERT_PUBLIC_KEY_INFO* info = &certificate->pCertInfo->SubjectPublicKeyInfo;
    DWORD length = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, nullptr, &length))
        return {};
    std::string key(length, '\0');
    if (!CryptEncodeObject(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info,
                           reinterpret_cast<BYTE*>(key.data()), &length))
        return {};
    // The second call may use fewer bytes than the first one estimated; leftover zeros would
    // change the key's digest.
    key.resize(length);
    return key;
}

}  // namespace rach::publish
