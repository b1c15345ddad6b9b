#pragma once
// "Opublikuj" and "Serwer…": the window's way to send a site to the club's server. One entry
// point, PublishFromWindow; the boxes it shows are its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

#include "app/dialogs.h"
#include "model/records.h"
#include "publish/credential_store.h"
#include "publish/destination.h"
#include "publish/transport.h"

namespace rach {

// How the window reaches a server (the tests give a double).
using TransportMaker = std::function<std::unique_ptr<publish::Transport>(
    const publish::Destination&, const publish::Trust&, const publish::Credentials&,
    const std::atomic<bool>*)>;

struct PublishServices {
    TransportMaker makeTransport = publish::MakeTransport;
    std::function<std::unique_ptr<publish::CredentialStore>()> store =
        publish::SystemCredentialStore;
};

// "Serwer…": the destination and its password, with "Sprawdź połączenie".
class ServerDialog : public QDialog {
public:
    ServerDialog(Dialogs& dialogs, const std::filesystem::path& startDirectory,
                 const std::optional<publish::Destination>& destination,
                 const PublishServices& services, QWidget* parent);
    // The destination typed, or the problem with it (Polish) in problem.
    std::optional<publish::Destination> Typed(QString& problem) const;
    QString password() const { return password_->text(); }
    // Keeps the destination in the data folder and the password in the system's store; false
    // (after telling the user) when either cannot be kept.
    bool Keep();

private:
    void CheckConnection();

    Dialogs& dialogs_;
    std::filesystem::path startDirectory_;
    const PublishServices& services_;
    QComboBox* protocol_;
    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* user_;
    QLineEdit* folder_;
    QLineEdit* password_;
};

// The trust a connection to destination needs: the pinned fingerprint of the data folder; an
// unknown one is shown to the user, who accepts it (then pinned) or not. Runs connect, which
// throws PublishError; returns whether it ended without an untrusted server.
bool WithTrust(Dialogs& dialogs, const std::filesystem::path& startDirectory,
               const publish::Destination& destination,
               const std::function<void(const publish::Trust&)>& connect);

// Sends the sites of players (those generated) and, with club, the club page to the server of
// the start directory, asking for the server first when none is set; a box with the count of
// files and Anuluj while it runs, and the closing line "wysłano W plików, bez zmian K,
// usunięto U" or the failure, in Polish.
void PublishFromWindow(QWidget* parent, Dialogs& dialogs,
                       const std::filesystem::path& startDirectory,
                       const std::vector<const Player_*>& players, bool club,
                       const PublishServices& services = {});

}  // namespace rach
