// rachowniki-cli publish against real servers on 127.0.0.1 (sshd's SFTP, ProFTPD with explicit
// TLS), and a run whose server goes down in the middle, through the library.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/database.h"
#include "publish/publisher.h"
#include "publish/servers.h"
#include "site/generators.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace {

namespace fs = std::filesystem;
using rach::testing::CliRun;
using rach::testing::FtpsServer;
using rach::testing::ReadTree;
using rach::testing::SftpServer;
using Tree = std::map<std::string, std::string>;
using rach::Game_;
using rach::Player_;
using rach::Players;
using rach::Tour_;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How many files of after are not in before as they are.
std::size_t ChangedFiles(const Tree& before, const Tree& after) {
    std::size_t changed = 0;
    for (const auto& [path, bytes] : after) {
        const auto was = before.find(path);
        changed += was == before.end() || was->second != bytes;
    }
    return changed;
}

// The pages on the disk the program publishes: every site's and the club's, by their path from
// the start directory, without the program's own hidden files.
Tree PublishedPages(const fs::path& start) {
    Tree pages;
    for (const auto& [path, bytes] : ReadTree(start)) {
        if (path == "stat.dat" || path.starts_with(".")) continue;
        const std::string name = path.substr(path.rfind('/') + 1);
        if (!name.starts_with(".")) pages[path] = bytes;
    }
    return pages;
}

class PublishToServers : public testing::Test {
protected:
    void SetUp() override {
        rach::testing::PlayersShape shape;
        shape.players = 2;
        shape.toursPerPlayer = 3;
        shape.gamesPerTour = 6;
        shape.opponentPool = 10;
        players = rach::testing::MakePlayers(shape);
        // Letters, a blank, "#" and "%" in a folder: each must reach the server as it is.
        players.back().directory = "strony/Za\xbf\xf3\xb3\xe6 #1 %20";
        Generate();
    }

    // stat.dat of the players, then their sites and the club page as the user makes them.
    void Generate() {
        rach::testing::WriteBytes(start / "stat.dat",
                                  rach::FormatDatabase(players, rach::testing::PolishTestDates()));
        const CliRun run = rach::testing::RunCli(
            {"generate", "--start", start_.text(), "--all", "--club"}, rach::testing::kPolish);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    CliRun Publish(const std::string& url, const std::vector<std::string>& extra,
                   std::vector<std::string> environment) const {
        std::vector<std::string> arguments = {
            "publish", "--start", start_.text(), "--all", "--club", "--to", url};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        environment.insert(environment.end(), rach::testing::kPolish.begin(),
                           rach::testing::kPolish.end());
        return rach::testing::RunCli(arguments, environment);
    }

    // One more tournament for the first player, against opponents they have met.
    void AddTournament() {
        Player_& player = players.front();
        Tour_ tour = player.tours.back();
        tour.name = "Turniej dodany";
        tour.date += 30;
        player.tours.push_back(tour);
        Generate();
    }

    // Every game of the first player against their first opponent is gone: so is the page.
    void RemoveFirstOpponent() {
        const std::string opponent =
            std::string(players.front().tours.front().games.front().opponent);
        for (Tour_& tour : players.front().tours)
            tour.games.remove_if([&](const Game_& game) { return game.opponent == opponent; });
        Generate();
    }

    rach::testing::ScratchDirectory start_{"publish-start"};
    const fs::path start = start_.path();
    Players players;
};

// The server tests run against the Windows program too (make test-windows: the servers here,
// rachowniki-cli.exe under Wine); these say why some of them cannot.
constexpr const char* kNoSftpUnderWine =
    "Wine's bcrypt has neither the raw RSA operation nor the Diffie-Hellman that libssh2 takes "
    "from Windows' CNG for the key exchange: SFTP of the Windows program runs only on Windows";
constexpr const char* kThroughThisLibrary =
    "this test drives the publishing library of this build, not the Windows program";

class PublishOverSftp : public PublishToServers {
protected:
    void SetUp() override {
        if (rach::testing::RunsWindowsCli()) GTEST_SKIP() << kNoSftpUnderWine;
        PublishToServers::SetUp();
        server.Start();
    }
    CliRun Publish(const std::vector<std::string>& extra = {}) const {
        return PublishToServers::Publish(server.Url(), extra, {"HOME=" + server.home().string()});
    }
    Tree Remote() const { return ReadTree(server.remote()); }

    SftpServer server;
};

TEST_F(PublishOverSftp, SendsEverySiteThenOnlyWhatChangedAndRemovesOnlyItsOwnPages) {
    const CliRun first = Publish({"--host-key", server.fingerprint()});
    ASSERT_EQ(first.status, 0) << first.err;
    const Tree pages = PublishedPages(start);
    EXPECT_EQ(Remote(), pages);
    EXPECT_EQ(first.out, "wysłano " + std::to_string(pages.size()) +
                             " plików, bez zmian 0, "
                             "usunięto 0\n");
    // The key accepted once is the server's from now on: no --host-key needed.
    const CliRun again = Publish();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out,
              "wysłano 0 plików, bez zmian " + std::to_string(pages.size()) + ", usunięto 0\n");

    // A file of the user's own, in a site's folder and beside the sites: never touched.
    rach::testing::WriteBytes(server.remote() / "gracz0/players/moje.html", "mine");
    rach::testing::WriteBytes(server.remote() / "reklama.html", "mine too");

    const Tree before = Remote();
    AddTournament();
    const std::size_t changedHere = ChangedFiles(pages, PublishedPages(start));
    const CliRun afterTournament = Publish();
    ASSERT_EQ(afterTournament.status, 0) << afterTournament.err;
    const std::size_t changedThere = ChangedFiles(before, Remote());
    EXPECT_GT(changedThere, 0u);
    EXPECT_LT(changedThere, pages.size() / 2);
    EXPECT_EQ(changedThere, changedHere);
    EXPECT_TRUE(
        afterTournament.out.starts_with("wysłano " + std::to_string(changedThere) + " plików,"))
        << afterTournament.out;

    RemoveFirstOpponent();
    const CliRun afterRemoval = Publish();
    ASSERT_EQ(afterRemoval.status, 0) << afterRemoval.err;
    EXPECT_TRUE(Has(afterRemoval.out, ", usunięto 1\n")) << afterRemoval.out;
    // The opponent's page, still on this disk (generating leaves the files of a site's folders
    // as they are), is no page of the site any more: gone from the server.
    std::vector<std::string> names = rach::site::SitePageNames(players.front());
    Tree expected = PublishedPages(start);
    const std::size_t onDisk = expected.size();
    std::erase_if(expected, [&](const auto& page) {
        return page.first.starts_with("gracz0/") &&
               std::find(names.begin(), names.end(), page.first.substr(7)) == names.end();
    });
    EXPECT_EQ(expected.size(), onDisk - 1);
    expected["gracz0/players/moje.html"] = "mine";
    expected["reklama.html"] = "mine too";
    EXPECT_EQ(Remote(), expected);
}

TEST_F(PublishOverSftp, AnUnknownKeyIsRefusedWithoutATerminalAndAChangedOneAlways) {
    const CliRun unknown = Publish();
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(Has(unknown.err, server.fingerprint())) << unknown.err;
    EXPECT_TRUE(Has(unknown.err, "--host-key")) << unknown.err;
    EXPECT_TRUE(Remote().empty());
    // A key other than the one given is refused too.
    const CliRun wrong =
        Publish({"--host-key", "SHA256:7/oyiyJmiCGBKwjvV2myTwfLrGPgvjuaAOxe86J5qBo"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(Remote().empty());

    ASSERT_EQ(Publish({"--host-key", server.fingerprint()}).status, 0);
    const Tree published = Remote();
    server.Stop();
    server.ChangeHostKey();
    server.Start();
    AddTournament();
    const CliRun changed = Publish();
    EXPECT_EQ(changed.status, 1);
    EXPECT_TRUE(Has(changed.err, "UWAGA: klucz serwera 127.0.0.1:" + std::to_string(server.port()) +
                                     " zmienił się"))
        << changed.err;
    EXPECT_TRUE(Has(changed.err, server.fingerprint())) << changed.err;
    EXPECT_EQ(Remote(), published);
}

TEST_F(PublishOverSftp, AKeyTheServerDoesNotLetInIsALoginRefused) {
    rach::testing::ScratchDirectory otherHome("other-home");
    const CliRun run = PublishToServers::Publish(server.Url(), {"--host-key", server.fingerprint()},
                                                 {"HOME=" + otherHome.text()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, "nie przyjął użytkownika")) << run.err;
    EXPECT_TRUE(Remote().empty());
}

// Five files sent, then the server goes down: the run fails, the states name exactly the five,
// no page on the server is cut short; with the server back the next run sends the rest only.
void ServerDownInTheMiddle(const std::string& startDirectory, const Players& players,
                           const std::string& url, const rach::publish::Trust& trust,
                           const rach::publish::Credentials& credentials,
                           const std::function<void()>& stop, const std::function<void()>& start,
                           const std::function<Tree()>& remote, const Tree& expected) {
    const rach::publish::Destination destination =
        std::get<rach::publish::Destination>(rach::publish::ParseDestination(url));
    std::vector<rach::publish::PublishedSite> sites;
    for (const Player_& player : players)
        sites.push_back(rach::publish::PlayerSite(startDirectory, player));
    const std::string key = rach::publish::DestinationKey(destination);
    rach::publish::Plan plan = rach::publish::MakePlan(sites, key);
    auto transport = rach::publish::MakeTransport(destination, trust, credentials);
    EXPECT_THROW(rach::publish::RunPlan(plan, *transport,
                                        [&](std::size_t done, std::size_t) {
                                            if (done == 5) stop();
                                        }),
                 rach::publish::PublishError);
    EXPECT_EQ(plan.done.sent, 5u);
    std::size_t pagesThere = 0;
    for (const auto& [path, bytes] : remote()) {
        // Whatever else the server holds is a temporary name, never a page cut short.
        if (Has(path, ".rachowniki-tmp-")) continue;
        ++pagesThere;
        EXPECT_EQ(bytes, expected.at(path)) << path;
    }
    EXPECT_EQ(pagesThere, 5u);

    start();
    rach::publish::Plan rest = rach::publish::MakePlan(sites, key);
    EXPECT_EQ(rest.unchanged, 5u);
    transport = rach::publish::MakeTransport(destination, trust, credentials);
    rach::publish::RunPlan(rest, *transport);
    EXPECT_EQ(rest.done.sent, expected.size() - 5);
    Tree there = remote();
    std::erase_if(there, [](const auto& file) { return Has(file.first, ".rachowniki-tmp-"); });
    EXPECT_EQ(there, expected);
}

// The sites' pages without the club's, under prefix.
Tree SitePages(const fs::path& start, const std::string& prefix) {
    Tree pages;
    for (const auto& [path, bytes] : PublishedPages(start))
        if (!path.starts_with("klub/")) pages[prefix + path] = bytes;
    return pages;
}

TEST_F(PublishOverSftp, AServerDownInTheMiddleKeepsWhatArrivedAndTheNextRunGoesOn) {
    setenv("HOME", server.home().c_str(), 1);
    ServerDownInTheMiddle(
        start_.text(), players, server.Url(), {server.fingerprint()}, {}, [&] { server.Stop(); },
        [&] { server.Start(); }, [&] { return Remote(); }, SitePages(start, ""));
}

class PublishOverFtps : public PublishToServers {
protected:
    void SetUp() override {
        PublishToServers::SetUp();
        server.Start();
    }
    CliRun Publish(const std::vector<std::string>& extra = {},
                   const std::string& password = FtpsServer::kPassword) const {
        return PublishToServers::Publish(server.Url("www"), extra,
                                         {"RACHOWNIKI_HASLO=" + password});
    }
    Tree Remote() const { return ReadTree(server.home()); }

    FtpsServer server;
};

TEST_F(PublishOverFtps, SendsEverySiteThenOnlyWhatChangedAfterOneTournament) {
    const CliRun first = Publish({"--cert-sha256", FtpsServer::kServerKey});
    ASSERT_EQ(first.status, 0) << first.err;
    const Tree pages = PublishedPages(start);
    Tree expected;
    for (const auto& [path, bytes] : pages) expected["www/" + path] = bytes;
    EXPECT_EQ(Remote(), expected);

    rach::testing::WriteBytes(server.home() / "www/gracz0/kontakt.html", "mine");
    const Tree before = Remote();
    AddTournament();
    const std::size_t changedHere = ChangedFiles(pages, PublishedPages(start));
    const CliRun second = Publish();
    ASSERT_EQ(second.status, 0) << second.err;
    const std::size_t changedThere = ChangedFiles(before, Remote());
    EXPECT_EQ(changedThere, changedHere);
    EXPECT_LT(changedThere, pages.size() / 2);
    EXPECT_EQ(second.out, "wysłano " + std::to_string(changedThere) + " plików, bez zmian " +
                              std::to_string(pages.size() - changedThere) + ", usunięto 0\n");
    EXPECT_EQ(Remote().at("www/gracz0/kontakt.html"), "mine");

    RemoveFirstOpponent();
    const CliRun third = Publish();
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(Has(third.out, ", usunięto 1\n")) << third.out;
    EXPECT_EQ(Remote().size(), before.size() - 1);  // one page gone, none new
}

TEST_F(PublishOverFtps, AServerDownInTheMiddleKeepsWhatArrivedAndTheNextRunGoesOn) {
    if (rach::testing::RunsWindowsCli()) GTEST_SKIP() << kThroughThisLibrary;
    ServerDownInTheMiddle(
        start_.text(), players, server.Url("www"), {FtpsServer::kServerKey},
        {FtpsServer::kPassword}, [&] { server.Stop(); }, [&] { server.Start(); },
        [&] { return Remote(); }, SitePages(start, "www/"));
}

TEST_F(PublishOverFtps, AWrongPasswordIsRefusedNamingTheServerAndTheUser) {
    const CliRun run = Publish({"--cert-sha256", FtpsServer::kServerKey}, "zle-haslo");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, "serwer 127.0.0.1:" + std::to_string(server.port()) +
                                 " nie przyjął użytkownika ala z tym hasłem"))
        << run.err;
    EXPECT_FALSE(Has(run.err, "zle-haslo"));
    EXPECT_TRUE(Remote().empty());
}

TEST_F(PublishOverFtps, ACertificateTheSystemDoesNotVouchForIsAcceptedOnlyByItsFingerprint) {
    // Wine's Schannel takes every certificate (Windows' own checks it against the system's
    // store); the pin below is curl's own check, so that part holds under Wine as well.
    if (!rach::testing::RunsWindowsCli()) {
        const CliRun untrusted = Publish();
        EXPECT_EQ(untrusted.status, 1);
        EXPECT_TRUE(Has(untrusted.err, "nie jest potwierdzony przez system")) << untrusted.err;
        EXPECT_TRUE(Has(untrusted.err, FtpsServer::kServerKey)) << untrusted.err;
        EXPECT_TRUE(Has(untrusted.err, "--cert-sha256")) << untrusted.err;
        EXPECT_TRUE(Remote().empty());
    }

    ASSERT_EQ(Publish({"--cert-sha256", FtpsServer::kServerKey}).status, 0);
    const Tree published = Remote();
    // Another certificate on the same server afterwards: refused before the password goes.
    server.Stop();
    server.UseCertificate("other");
    server.Start();
    AddTournament();
    const CliRun changed = Publish();
    EXPECT_EQ(changed.status, 1);
    EXPECT_TRUE(Has(changed.err, "UWAGA: certyfikat serwera")) << changed.err;
    EXPECT_EQ(Remote(), published);
}

// At a terminal (script(1) gives one): the password is asked for, the certificate's fingerprint
// shown, and "tak" trusts it from then on.
TEST_F(PublishOverFtps, AtATerminalThePasswordIsAskedAndTheServerTrustedOnlyByTak) {
    if (rach::testing::RunsWindowsCli())
        GTEST_SKIP() << "script(1) gives a terminal to Linux programs, not to Wine's console";
    rach::testing::ScratchDirectory terminal("terminal");
    const fs::path out = terminal.path() / "terminal.txt";
    const std::string command = std::string(RACHOWNIKI_CLI_PATH) + " publish --start " +
                                start_.text() + " --all --club --to " + server.Url("www");
    auto run = [&](const std::string& typed, int status) {
        // script -e ends with the command's status.
        const std::string shell = "printf '" + typed + "' | LC_ALL=pl_PL.UTF-8 script -qec '" +
                                  command + "' /dev/null > " + out.string();
        const int ended = std::system(shell.c_str());
        EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == status) << ended;
        return rach::testing::ReadBytes(out);
    };
    const std::string refused = run(std::string(FtpsServer::kPassword) + "\nnie\n", 1);
    EXPECT_TRUE(Has(refused, "Hasło użytkownika ala na serwerze 127.0.0.1:")) << refused;
    EXPECT_TRUE(Has(refused, FtpsServer::kServerKey)) << refused;
    EXPECT_TRUE(Remote().empty());

    const std::string trusted = run(std::string(FtpsServer::kPassword) + "\ntak\n", 0);
    EXPECT_TRUE(Has(trusted, "wysłano " + std::to_string(PublishedPages(start).size()) +
                                 " plików, bez zmian 0, usunięto 0"))
        << trusted;
    EXPECT_EQ(Remote().size(), PublishedPages(start).size());
    // Trusted now: without a terminal too.
    AddTournament();
    EXPECT_EQ(Publish().status, 0);
}

TEST(PublishOverFtpsQuota, AFullAccountIsToldAsSuch) {
    FtpsServer server("server", 100);
    server.Start();
    rach::testing::ScratchDirectory start("publish-quota");
    Players players = rach::testing::MakePlayers({});
    rach::testing::WriteBytes(start.path() / "stat.dat",
                              rach::FormatDatabase(players, rach::testing::PolishTestDates()));
    ASSERT_EQ(rach::testing::RunCli({"generate", "--start", start.text(), "--all"},
                                    rach::testing::kPolish)
                  .status,
              0);
    std::vector<std::string> environment = rach::testing::kPolish;
    environment.push_back(std::string("RACHOWNIKI_HASLO=") + FtpsServer::kPassword);
    const CliRun run =
        rach::testing::RunCli({"publish", "--start", start.text(), "--all", "--to", server.Url(""),
                               "--cert-sha256", FtpsServer::kServerKey},
                              environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, "nie ma miejsca (plik gracz0/")) << run.err;
    EXPECT_TRUE(Has(run.err, "zwolnij miejsce")) << run.err;
}

TEST(PublishRefusals, NothingToConnectToIsToldInPolish) {
    rach::testing::ScratchDirectory start("publish-refused");
    Players players = rach::testing::MakePlayers({});
    rach::testing::WriteBytes(start.path() / "stat.dat",
                              rach::FormatDatabase(players, rach::testing::PolishTestDates()));
    ASSERT_EQ(rach::testing::RunCli({"generate", "--start", start.text(), "--all"},
                                    rach::testing::kPolish)
                  .status,
              0);
    const std::string port = std::to_string(rach::testing::FreePort());
    struct Case {
        std::string url;
        const char* says;
    };
    const Case cases[] = {
        {"sftp://ala@127.0.0.1:" + port + "/www", "odmówił połączenia"},
        {"ftps://ala@127.0.0.1:" + port + "/www", "odmówił połączenia"},
        {"sftp://ala@nie-ma-takiego-serwera.invalid/www",
         "nie znaleziono serwera nie-ma-takiego-serwera.invalid"},
    };
    std::vector<std::string> environment = rach::testing::kPolish;
    environment.push_back("RACHOWNIKI_HASLO=x");
    for (const Case& c : cases) {
        const CliRun run = rach::testing::RunCli(
            {"publish", "--start", start.text(), "--all", "--to", c.url}, environment);
        EXPECT_EQ(run.status, 1) << c.url;
        EXPECT_TRUE(Has(run.err, c.says)) << c.url << ": " << run.err;
    }
    // Arguments that cannot be meant: the problem and the usage, status 2, nothing sent.
    const std::vector<std::vector<std::string>> usages = {
        {"--all", "--to", "ftp://ala@127.0.0.1/www"},
        {"--all", "--to", "sftp://ala:haslo@127.0.0.1/www"},
        {"--all", "--to", "ftps://ala@127.0.0.1/www", "--host-key",
         "SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ"},
        {"--all", "--to", "sftp://ala@127.0.0.1/www", "--cert-sha256",
         "SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ"},
        {"--all", "--to", "sftp://ala@127.0.0.1/www", "--host-key", "deadbeef"},
        {"--club", "--to", "sftp://ala@127.0.0.1/www"},
        {"--all", "--player", "x", "--to", "sftp://ala@127.0.0.1/www"},
    };
    for (const auto& extra : usages) {
        std::vector<std::string> arguments = {"publish", "--start", start.text()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const CliRun run = rach::testing::RunCli(arguments, environment);
        EXPECT_EQ(run.status, 2) << extra[2] << ": " << run.err;
        EXPECT_TRUE(Has(run.err, "użycie:")) << run.err;
    }
    // --dry-run lists what would go and sends nothing: no server is asked.
    const CliRun dry = rach::testing::RunCli({"publish", "--start", start.text(), "--all", "--to",
                                              "sftp://ala@127.0.0.1:" + port + "/www", "--dry-run"},
                                             environment);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(Has(dry.out, "do wysłania: gracz0/index.html\n")) << dry.out;
    EXPECT_TRUE(Has(dry.out, "(niczego nie wysłano)\n")) << dry.out;

    // Without a server set and without --to: where to set one.
    const CliRun none = rach::testing::RunCli({"publish", "--start", start.text(), "--all"},
                                              rach::testing::kPolish);
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Has(none.err, "nie ustawiono serwera")) << none.err;
}

}  // namespace
