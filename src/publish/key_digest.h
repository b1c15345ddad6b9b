#pragma once
// The two pieces of cryptography the transport needs of the system: a SHA-256 digest and the
// public key inside a certificate. One file per system implements them (OpenSSL, Windows' CNG).

#include <string>
#include <string_view>

namespace rach::publish {

// The SHA-256 digest of bytes in base64, padded with "=" (44 characters); empty where the
// system's library for it cannot be opened.
std::string Sha256Base64(std::string_view bytes);

// The public key (DER SubjectPublicKeyInfo) of the certificate in PEM text, the bytes curl's
// pin is the digest of; empty when pem holds no readable certificate.
std::string CertificatePublicKey(std::string_view pem);

}  // namespace rach::publish
