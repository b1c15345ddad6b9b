// The system's half of the fingerprints: the same digests on every system, as OpenSSL's command
// line computes them (openssl x509 -pubkey | openssl pkey -pubin -outform der | openssl dgst).

#include <gtest/gtest.h>

#include "publish/key_digest.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

namespace {

TEST(PublishKeyDigest, Sha256InPaddedBase64) {
    EXPECT_EQ(rach::publish::Sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(rach::publish::Sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    // Bytes past a zero and above 127 count as well.
    EXPECT_EQ(rach::publish::Sha256Base64(std::string("\0\xff", 2)),
              "But9amnuGeX733SQGNPSq/oEvL0TZdsxLrhtxxaTibg=");
}

// An elliptic-curve key and an RSA one: the digest is of the key as the certificate carries it.
TEST(PublishKeyDigest, CertificatesPublicKey) {
    struct Case {
        const char* file;
        const char* pin;
    };
    for (const Case& c : {Case{"server.crt", "7/oyiyJmiCGBKwjvV2myTwfLrGPgvjuaAOxe86J5qBo="},
                          Case{"other.crt", "lewbC8TFUt2uxp7cRx7Fr6zM4IcxE8GVH/mb7CqZ1c0="},
                          Case{"rsa.crt", "GDUFKRr3onzgoH5UQhVW6RaO8cuklEnOHpiCqWqofpo="}}) {
        const std::string pem =
            rach::testing::ReadBytes(rach::testing::Fixtures("publish") / c.file);
        EXPECT_EQ(rach::publish::Sha256Base64(rach::publish::CertificatePublicKey(pem)), c.pin)
            << c.file;
    }
}

TEST(PublishKeyDigest, NoCertificateGivesNoKey) {
    const std::string pem =
        rach::testing::ReadBytes(rach::testing::Fixtures("publish") / "rsa.crt");
    EXPECT_EQ(rach::publish::CertificatePublicKey(""), "");
    EXPECT_EQ(rach::publish::CertificatePublicKey("-----BEGIN CERTIFICATE-----\nAAAA\n"
                                                  "-----END CERTIFICATE-----\n"),
              "");
    // Cut off in the middle.
    EXPECT_EQ(rach::publish::CertificatePublicKey(pem.substr(0, pem.size() / 2)), "");
}

}  // namespace
