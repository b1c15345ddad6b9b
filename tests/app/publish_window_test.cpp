// "Opublikuj" from the window: the progress box over a transport double, the closing line, an
// unknown server's fingerprint put to the user, and the button beside "Generuj rachowniki".

#include <map>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "app/publish_dialog.h"
#include "form_fixture.h"
#include "publish/known_servers.h"
#include "site/generators.h"
#include "support/file_bytes.h"
#include "support/players.h"

namespace rach::testing {
namespace {

// Runs publishing from the first question to the closing line with the network and the password
// store replaced by doubles in memory. The fixture generates a site, saves an address and a
// password, and gives PublishServices factories for short-lived transports and stores; what these
// do lands in the fixture's server and kept, where the tests read it. Scripted choices and answers
// have to be set before Publish is called. A transport works only when its trust carries kKey, so
// a test either remembers that fingerprint first or answers the question about it. The later tests
// use the server dialog and the real button.
constexpr const char* kKey = "SHA256:Wxt+QxP8IEncS29PkVYk/jb+TJE1kISIjTZyyzFTrSQ";

// A server that knows only kKey as its own, with its files in memory.
struct MemoryServer {
    std::map<std::string, std::string> files;
    // Gets one entry for each transport made, so its size also counts the connections.
    std::vector<std::string> passwords;
};

class MemoryTransport final : public publish::Transport {
public:
    // The password is recorded before the key is checked, so a transport that is then refused
    // still leaves its entry. The server is held by reference and must outlive the transport.
    MemoryTransport(MemoryServer& server, const publish::Trust& trust, std::string password)
        : server_(server), trust_(trust) {
        server_.passwords.push_back(std::move(password));
    }
    void Check() override { Trusted(); }
    void Upload(const std::string& path, std::string_view bytes) override {
        Trusted();
        server_.files[path] = std::string(bytes);
    }
    void Remove(const std::string& path) override {
        Trusted();
        server_.files.erase(path);
    }

private:
    // Check, Upload and Remove all pass through here first, so an untrusted server neither gains
    // nor loses a file. The exception carries the server's own key, which the window needs to show
    // it to the user.
    void Trusted() const {
        if (trust_.fingerprint != kKey)
            throw publish::PublishError(publish::Failure::untrusted, "nieznany klucz", kKey);
    }
    MemoryServer& server_;
    publish::Trust trust_;
};

// Passwords are filed under CredentialName(destination), and Keep replaces an earlier one. The map
// belongs to the fixture, so a password kept through one store is found by the next.
class MemoryStore final : public publish::CredentialStore {
public:
    explicit MemoryStore(std::map<std::string, std::string>& kept) : kept_(kept) {}
    std::optional<std::string> Password(const publish::Destination& destination) override {
        const auto it = kept_.find(publish::CredentialName(destination));
        if (it == kept_.end()) return std::nullopt;
        return it->second;
    }
    bool Keep(const publish::Destination& destination, const std::string& password) override {
        kept_[publish::CredentialName(destination)] = password;
        return true;
    }
    void Forget(const publish::Destination& destination) override {
        kept_.erase(publish::CredentialName(destination));
    }

private:
    std::map<std::string, std::string>& kept_;
};

class PublishWindow : public FormTest {
protected:
    PublishWindow() {
        // The destination and the atomic flag are ignored: this double answers alike for each
        // address and cannot be interrupted.
        services.makeTransport = [this](const publish::Destination&, const publish::Trust& trust,
                                        const publish::Credentials& credentials,
                                        const std::atomic<bool>*) {
            return std::make_unique<MemoryTransport>(server, trust, credentials.password);
        };
        services.store = [this] { return std::make_unique<MemoryStore>(kept); };
        player = MakePlayers({1, 2, 4, 5}).front();
        // The pages must be on disk before Publish, which sends what lies in the player's folder
        // under start.
        site::GenerateSite(start.string(), player, dates, TestToday());
        destination = {publish::Protocol::sftp, "serwer.klub.pl", 22, "ala", "www"};
        publish::SaveDestination(start, destination);
        kept[publish::CredentialName(destination)] = "tajne";
    }

    void Publish() {
        PublishFromWindow(nullptr, dialogs, start.string(), {&player}, false, services);
    }

    MemoryServer server;
    std::map<std::string, std::string> kept;
    PublishServices services;
    Player_ player;
    publish::Destination destination;
};

TEST_F(PublishWindow, SaysWhatWillGoThenSendsWithTheKeptPasswordAndEndsWithTheCounts) {
    // With the fingerprint known beforehand no question about the key comes up, which leaves just
    // the first box and the closing line.
    publish::RememberFingerprint(start, destination, kKey);
    Publish();
    std::size_t pages = 0;  // the program's hidden files are no pages
    // The comparison adds 1 or 0, so pages counts the paths without a name that begins with a dot
    // after a slash.
    for (const auto& [path, bytes] : ReadTree(start / "gracz0"))
        pages += path.find("/.") == std::string::npos;
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    EXPECT_EQ(dialogs.choiceBoxes[0].text,
              QStringLiteral("Wysłać na serwer sftp://ala@serwer.klub.pl:22/www? Do wysłania %1 "
                             "plików, bez zmian 0, do usunięcia 0.")
                  .arg(pages));
    EXPECT_EQ(dialogs.choiceBoxes[0].buttons,
              (QStringList{QStringLiteral("Wyślij"), QStringLiteral("Serwer…"),
                           QStringLiteral("Anuluj")}));
    // The choice box is recorded in messages as well, so index 0 is the question and index 1 the
    // closing line.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("wysłano %1 plików, bez zmian 0, usunięto 0.").arg(pages));
    EXPECT_EQ(dialogs.messages[1].caption, QStringLiteral("Opublikuj"));
    EXPECT_EQ(server.files.size(), pages);
    EXPECT_EQ(server.files.at("gracz0/index.html"), ReadBytes(start / "gracz0/index.html"));
    EXPECT_EQ(server.passwords, std::vector<std::string>{"tajne"});

    // The boxes are cleared so that the second run counts from zero. server.passwords is not, so
    // its size staying at 1 proves that no second transport was made.
    dialogs.messages.clear();
    dialogs.choiceBoxes.clear();
    Publish();
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    EXPECT_EQ(dialogs.choiceBoxes[0].text,
              QStringLiteral("Serwer sftp://ala@serwer.klub.pl:22/www ma już te strony (bez zmian "
                             "%1).")
                  .arg(pages));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(server.passwords.size(), 1u);  // no connection made
}

TEST_F(PublishWindow, AnulujInTheFirstBoxSendsNothing) {
    publish::RememberFingerprint(start, destination, kKey);
    // The number is a position among the buttons: 0 is Wyślij, 1 Serwer…, 2 Anuluj.
    dialogs.choices = {2};
    Publish();
    EXPECT_TRUE(server.files.empty());
    // No transport was even made, so the password is not handed over before the user agrees.
    EXPECT_TRUE(server.passwords.empty());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(PublishWindow, AnUnknownServerIsTrustedOnlyWhenTheUserSaysSo) {
    dialogs.answers = {MessageAnswer::no};
    Publish();
    ASSERT_EQ(dialogs.messages.size(), 3u);  // what will go, the fingerprint, the end
    EXPECT_TRUE(dialogs.messages[1].text.contains(QString::fromLatin1(kKey)));
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::yesNo);
    // No is the default, so that a hasty Enter does not accept an unknown key.
    EXPECT_EQ(dialogs.messages[1].defaultAnswer, MessageAnswer::no);
    dialogs.messages.clear();
    EXPECT_TRUE(server.files.empty());
    // The refusal leaves nothing remembered, so the next Publish has to ask again.
    EXPECT_EQ(publish::KnownFingerprint(start, destination), "");

    dialogs.answers = {MessageAnswer::yes};
    Publish();
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("wysłano ")))
        << dialogs.messages.back().text.toStdString();
    EXPECT_FALSE(server.files.empty());
    EXPECT_EQ(publish::KnownFingerprint(start, destination), kKey);
}

TEST_F(PublishWindow, TheServerBoxKeepsTheAddressInTheDataFolderAndThePasswordInTheStore) {
    ServerDialog box(dialogs, start.string(), std::nullopt, services, nullptr);
    // Index 1 is FTPS, and changing the protocol moves the port to 21 without the test typing it.
    box.findChild<QComboBox*>(QStringLiteral("ServerProtocol"))->setCurrentIndex(1);
    EXPECT_EQ(box.findChild<QSpinBox*>(QStringLiteral("ServerPort"))->value(), 21);
    box.findChild<QLineEdit*>(QStringLiteral("ServerHost"))->setText(QStringLiteral("ftp.klub.pl"));
    box.findChild<QLineEdit*>(QStringLiteral("ServerUser"))->setText(QStringLiteral("łucja"));
    box.findChild<QLineEdit*>(QStringLiteral("ServerFolder"))
        ->setText(QStringLiteral("www/wyniki"));
    box.findChild<QLineEdit*>(QStringLiteral("ServerPassword"))->setText(QStringLiteral("sekret"));
    ASSERT_TRUE(box.Keep());
    const publish::Destination typed{publish::Protocol::ftps, "ftp.klub.pl", 21, "łucja",
                                     "www/wyniki"};
    EXPECT_EQ(publish::ReadSavedDestination(start), typed);
    EXPECT_EQ(kept.at(publish::CredentialName(typed)), "sekret");
    // The address file is readable in the data folder, so the password must not appear in it.
    EXPECT_EQ(ReadBytes(start / ".rachowniki-serwer").find("sekret"), std::string::npos);

    // A box the address cannot be made of says why and keeps nothing.
    box.findChild<QLineEdit*>(QStringLiteral("ServerHost"))->clear();
    EXPECT_FALSE(box.Keep());
    EXPECT_TRUE(TakeMessage().text.contains(QStringLiteral("brak nazwy serwera")));
    // The failed Keep leaves the address saved earlier as it was.
    EXPECT_EQ(publish::ReadSavedDestination(start), typed);
}

// A folder that holds another player's site too (one inside the other) is not sent as this
// player's: the button says why before anything is asked.
TEST_F(PublishWindow, AFolderMeetingAnotherPlayersSiteIsNotSent) {
    // Ola's directory ala/players lies inside Ala's ala, so sending Ala's folder would take Ola's
    // pages along.
    WriteDatabase("Ala\nala\n1 0 Puchar\n5.03.2024\n0 Ola\nala/players\n1 0 Puchar\n5.03.2024\n0 ");
    TForm1& window = OpenPlayer(QStringLiteral("Ala"), QStringLiteral("ala"));
    // Drops boxes recorded so far, so that the check for none at the end speaks of this click
    // alone.
    dialogs.choiceBoxes.clear();
    window.findChild<QPushButton*>(QStringLiteral("Publish"))->click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(message.text.startsWith(QStringLiteral("Rachowników gracza Ala nie wysłano")))
        << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QStringLiteral("gracza Ola (katalog „ala/players”)")));
    EXPECT_TRUE(dialogs.choiceBoxes.empty()) << "no server asked";
}

TEST_F(PublishWindow, TheButtonStandsBesideGenerujRachowniki) {
    TForm1& window = OpenPlayer(QStringLiteral("Ala"), QStringLiteral("ala"));
    auto* publish = window.findChild<QPushButton*>(QStringLiteral("Publish"));
    auto* generate = window.findChild<QPushButton*>(QStringLiteral("TourBack"));
    ASSERT_NE(publish, nullptr);
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(publish->text(), QStringLiteral("Opublikuj"));
    EXPECT_TRUE(publish->isVisible());
    EXPECT_EQ(publish->geometry().top(), generate->geometry().top());
    // QRect::right() is left + width - 1: a button at 10 with width 80 ends at 89, and the next
    // may start at 90 without overlapping.
    EXPECT_GT(publish->geometry().left(), generate->geometry().right());
    // Tab must go straight from one button to the other.
    EXPECT_EQ(generate->nextInFocusChain(), publish);
}

}  // namespace
}  // namespace rach::testing
