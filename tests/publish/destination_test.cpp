// Addresses of destinations, the trusted servers' list and the upload state's text.

#include <gtest/gtest.h>

#include <variant>

#include "platform/file_io.h"
#include "publish/credential_store.h"
#include "publish/destination.h"
#include "publish/known_servers.h"
#include "publish/transport.h"
#include "publish/upload_state.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace {

using rach::publish::Destination;
using rach::publish::Protocol;

TEST(PublishDestination, ReadsTheAddressesUsersType) {
    struct Case {
        const char* url;
        Destination expected;
    };
    const Case cases[] = {
        {"sftp://ala@example.org", {Protocol::sftp, "example.org", 22, "ala", ""}},
        {"sftp://ala@example.org:2222/public_html/",
         {Protocol::sftp, "example.org", 2222, "ala", "public_html"}},
        {"ftps://klub%40poczta.pl@ftp.klub.pl/www/wyniki",
         {Protocol::ftps, "ftp.klub.pl", 21, "klub@poczta.pl", "www/wyniki"}},
        {"sftp://root@127.0.0.1:2200//var/www//a/./b",
         {Protocol::sftp, "127.0.0.1", 2200, "root", "/var/www/a/b"}},
        {"ftps://ala@[::1]:990/strona%20klubu",
         {Protocol::ftps, "::1", 990, "ala", "strona klubu"}},
    };
    for (const Case& c : cases) {
        const auto parsed = rach::publish::ParseDestination(c.url);
        ASSERT_TRUE(std::holds_alternative<Destination>(parsed))
            << c.url << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<Destination>(parsed), c.expected) << c.url;
        // What is kept reads back as the same destination.
        const std::string kept = rach::publish::DestinationUrl(std::get<Destination>(parsed));
        EXPECT_EQ(std::get<Destination>(rach::publish::ParseDestination(kept)), c.expected) << kept;
    }
}

TEST(PublishDestination, RefusesPlainFtpPasswordsAndAddressesItCannotUse) {
    struct Case {
        const char* url;
        const char* problemHas;
    };
    const Case cases[] = {
        {"ftp://ala@example.org/www", "zwykły FTP"},
        {"http://example.org", "nieznany rodzaj adresu"},
        {"sftp://example.org/www", "brak nazwy użytkownika"},
        {"sftp://ala:tajne@example.org/www", "hasła nie podaje się"},
        {"sftp://ala@example.org:0/www", "port serwera"},
        {"sftp://ala@example.org:70000", "port serwera"},
        {"sftp://ala@example.org:22x", "port serwera"},
        {"sftp://ala@/www", "brak nazwy serwera"},
        {"sftp://ala@example.org/www/../etc", "\"..\""},
        {"sftp://ala@example.org/www%0A", "znak sterujący"},
        {"sftp://ala@example.org/www%zz", "zły zapis"},
    };
    for (const Case& c : cases) {
        const auto parsed = rach::publish::ParseDestination(c.url);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.url;
        EXPECT_NE(std::get<std::string>(parsed).find(c.problemHas), std::string::npos)
            << c.url << ": " << std::get<std::string>(parsed);
    }
}

TEST(PublishDestination, KeysTellDestinationsApartButNotTheirPasswords) {
    const Destination a{Protocol::sftp, "example.org", 22, "ala", "www"};
    Destination otherFolder = a;
    otherFolder.folder = "www2";
    Destination otherProtocol = a;
    otherProtocol.protocol = Protocol::ftps;
    EXPECT_NE(rach::publish::DestinationKey(a), rach::publish::DestinationKey(otherFolder));
    EXPECT_NE(rach::publish::DestinationKey(a), rach::publish::DestinationKey(otherProtocol));
    EXPECT_EQ(rach::publish::DestinationKey(a).size(), 16u);
    // One password serves every folder of a server.
    EXPECT_EQ(rach::publish::CredentialName(a), rach::publish::CredentialName(otherFolder));
}

TEST(PublishDestination, TheSavedDestinationReadsBackAndADamagedOneIsReported) {
    rach::testing::ScratchDirectory start("destination");
    EXPECT_FALSE(rach::publish::ReadSavedDestination(start.path()));
    const Destination a{Protocol::ftps, "ftp.klub.pl", 21, "ala", "www"};
    rach::publish::SaveDestination(start.path(), a);
    EXPECT_EQ(rach::publish::ReadSavedDestination(start.path()), a);
    rach::testing::WriteBytes(start.path() / ".rachowniki-serwer", "ftp://ala@x\r\n");
    EXPECT_THROW(rach::publish::ReadSavedDestination(start.path()), rach::FileError);
}

TEST(PublishKnownServers, KeepsOneFingerprintPerProtocolAndServer) {
    rach::testing::ScratchDirectory start("known");
    const Destination sftp{Protocol::sftp, "example.org", 22, "ala", "www"};
    Destination ftps = sftp;
    ftps.protocol = Protocol::ftps;
    Destination otherPort = sftp;
    otherPort.port = 2222;
    const std::string first = "SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ";
    const std::string second = "SHA256:7/oyiyJmiCGBKwjvV2myTwfLrGPgvjuaAOxe86J5qBo";
    EXPECT_EQ(rach::publish::KnownFingerprint(start.path(), sftp), "");
    rach::publish::RememberFingerprint(start.path(), sftp, first);
    rach::publish::RememberFingerprint(start.path(), ftps, second + "=");
    EXPECT_EQ(rach::publish::KnownFingerprint(start.path(), sftp), first);
    EXPECT_EQ(rach::publish::KnownFingerprint(start.path(), ftps), second);
    EXPECT_EQ(rach::publish::KnownFingerprint(start.path(), otherPort), "");
    rach::publish::RememberFingerprint(start.path(), sftp, second);
    EXPECT_EQ(rach::publish::KnownFingerprint(start.path(), sftp), second);
}

TEST(PublishKnownServers, TellsFingerprintsFromOtherTexts) {
    EXPECT_TRUE(rach::publish::IsFingerprint("SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ"));
    EXPECT_TRUE(
        rach::publish::IsFingerprint("SHA256:7/oyiyJmiCGBKwjvV2myTwfLrGPgvjuaAOxe86J5qBo="));
    EXPECT_FALSE(rach::publish::IsFingerprint("Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ"));
    EXPECT_FALSE(rach::publish::IsFingerprint("SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrS"));
    EXPECT_FALSE(
        rach::publish::IsFingerprint("SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTr!Q"));
}

TEST(PublishUploadState, ReadsBackWhatItWroteAndSkipsDamagedLines) {
    rach::publish::UploadState state;
    state.files["index.html"] = rach::publish::DigestOf("a");
    state.files["players/Łukasz Żak.html"] = rach::publish::DigestOf("b");
    const std::string text = rach::publish::FormatUploadState(state);
    EXPECT_EQ(rach::publish::ParseUploadState(text), state);
    // A line cut off by a power failure, or one of another form, only sends its file again.
    const std::string damaged = text + "0123\tx.html\r\n" + text.substr(22, 40);
    EXPECT_EQ(rach::publish::ParseUploadState(damaged), state);
    EXPECT_TRUE(rach::publish::ParseUploadState("inny plik\r\n" + text.substr(22)).files.empty());
}

// A build without a transport says so before anything else, in Polish; one with it goes on to
// the records (here: a folder without stat.dat).
TEST(PublishCommand, ABuildThatCannotPublishSaysSo) {
    rach::testing::ScratchDirectory start("publish-unavailable");
    const rach::testing::CliRun run = rach::testing::RunCli(
        {"publish", "--start", start.text(), "--all", "--to", "sftp://ala@127.0.0.1/www"},
        rach::testing::kPolish);
    EXPECT_EQ(run.status, 1);
    const bool refused = run.err.find("nie umie wysyłać stron na serwer") != std::string::npos;
    EXPECT_EQ(refused, !rach::publish::PublishingAvailable()) << run.err;
    if (rach::publish::PublishingAvailable()) {
        EXPECT_NE(run.err.find("nie ma pliku stat.dat"), std::string::npos) << run.err;
    }
}

// One player's site inside another's: not sent, named with the other, before any connection.
TEST(PublishCommand, APlayersSiteMeetingAnothersIsNotSent) {
    if (!rach::publish::PublishingAvailable()) GTEST_SKIP() << "this build cannot publish";
    rach::testing::ScratchDirectory start("publish-meeting");
    rach::testing::WriteBytes(
        start.path() / "stat.dat",
        "Ala\r\nala\r\n1 0 Puchar\r\n5.03.2024\r\n0 Ola\r\nala/players\r\n1 0 "
        "Puchar\r\n5.03.2024\r\n0 ");
    const rach::testing::CliRun run =
        rach::testing::RunCli({"publish", "--start", start.text(), "--player", "Ala", "--dir",
                               "ala", "--to", "sftp://ala@127.0.0.1:1/www"},
                              rach::testing::kPolish);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("folder rachowników gracza \"Ala\" spotyka się z folderem gracza "
                           "\"Ola\" (katalog \"ala/players\")"),
              std::string::npos)
        << run.err;
}

}  // namespace
