/*
 * Asks for a server, tries the connection and sends the generated sites, telling the user each
 * problem through Dialogs. PublishFromWindow leads the way: it gathers the sites, reads the saved
 * destination, makes a plan, has it confirmed, finds the password and then transfers. ServerDialog
 * hands its result over by saving it: the destination goes to the start directory, from which the
 * confirming loop reads it again, and the password to the credential store. Both the connection
 * check and the transfer run inside WithTrust, which repeats them after the user accepts a
 * server's fingerprint.
 */
#include "app/publish_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/busy_feedback.h"
#include "app/publish_progress.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "publish/known_servers.h"
#include "publish/publisher.h"
#include "site/site_removal.h"

namespace rach {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Caption() { return QStringLiteral("Opublikuj"); }

}  // namespace

// Builds the form and fills it from destination; without one it opens as SFTP with that protocol's
// default port. dialogs and services are kept by reference and must outlive the dialog, while
// startDirectory is copied.
ServerDialog::ServerDialog(Dialogs& dialogs, const std::filesystem::path& startDirectory,
                           const std::optional<publish::Destination>& destination,
                           const PublishServices& services, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), startDirectory_(startDirectory), services_(services) {
    setWindowTitle(QStringLiteral("Serwer"));
    auto* form = new QFormLayout;
    protocol_ = new QComboBox(this);
    protocol_->setObjectName(QStringLiteral("ServerProtocol"));
    // Plain FTP would send the password readable: it is not offered.
    protocol_->addItem(QStringLiteral("SFTP"));
    // The position in the box stands for the protocol: the port handler, the filling below and
    // Typed all take index 0 as SFTP and 1 as FTPS, so the order of the items must stay.
    protocol_->addItem(QStringLiteral("FTPS (FTP z szyfrowaniem TLS)"));
    host_ = new QLineEdit(this);
    host_->setObjectName(QStringLiteral("ServerHost"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("ServerPort"));
    port_->setRange(1, 65535);
    port_->setValue(publish::kSftpPort);
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("ServerUser"));
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("ServerFolder"));
    folder_->setToolTip(QStringLiteral(
        "Folder na serwerze, który odpowiada folderowi danych: od katalogu domowego, a "
        "zaczynając od „/” od korzenia serwera"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("ServerPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setToolTip(QStringLiteral(
        "Hasło jest przechowywane w systemowym magazynie haseł, nigdy w ustawieniach"));
    form->addRow(QStringLiteral("Protokół"), protocol_);
    form->addRow(QStringLiteral("Serwer"), host_);
    form->addRow(QStringLiteral("Port"), port_);
    form->addRow(QStringLiteral("Użytkownik"), user_);
    form->addRow(QStringLiteral("Folder na serwerze"), folder_);
    form->addRow(QStringLiteral("Hasło"), password_);
    connect(protocol_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The port follows the protocol while it is the other one's default.
        if (index == 1 && port_->value() == publish::kSftpPort) port_->setValue(publish::kFtpsPort);
        if (index == 0 && port_->value() == publish::kFtpsPort) port_->setValue(publish::kSftpPort);
    });
    if (destination) {
        // Protocol before port: choosing FTPS runs the handler above, which may change the port. A
        // saved FTPS server on port 2222 first gets the FTPS default and then its own 2222; the
        // other way round, a saved port equal to the SFTP default would be lost.
        protocol_->setCurrentIndex(destination->protocol == publish::Protocol::ftps ? 1 : 0);
        host_->setText(Utf8(destination->host));
        port_->setValue(destination->port);
        user_->setText(Utf8(destination->user));
        folder_->setText(Utf8(destination->folder));
        // Without a kept password the field stays empty, and Ok with an empty field makes Keep
        // forget the password.
        if (const auto kept = services_.store()->Password(*destination))
            password_->setText(Utf8(*kept));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    // A button with ActionRole triggers neither accepted nor rejected, so the dialog stays open
    // after a check.
    QPushButton* check =
        buttons->addButton(QStringLiteral("Sprawdź połączenie"), QDialogButtonBox::ActionRole);
    check->setObjectName(QStringLiteral("ServerCheck"));
    connect(check, &QPushButton::clicked, this, [this] { CheckConnection(); });
    // Ok closes the dialog only once Keep has saved the destination; after a mistake the fields
    // remain to be corrected.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Keep()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Puts the fields together as one URL and leaves the judging to ParseDestination, so the form has
// no rules of its own for hosts or folders. problem is written only when nothing is returned.
std::optional<publish::Destination> ServerDialog::Typed(QString& problem) const {
    std::string url = protocol_->currentIndex() == 1 ? "ftps://" : "sftp://";
    const std::string folder = folder_->text().trimmed().toStdString();
    // The user name is encoded because an "@", ":" or "/" in it would read as a separator of the
    // URL. Spaces around the user, host and folder are dropped; the password is not part of the
    // text.
    url += publish::PercentEncoded(user_->text().trimmed().toStdString()) + "@" +
           host_->text().trimmed().toStdString() + ":" + std::to_string(port_->value()) + "/" +
           publish::PercentEncoded(folder, "/");
    auto parsed = publish::ParseDestination(url);
    // The parser gives either a destination or a text, and the text is the problem to show.
    if (const std::string* text = std::get_if<std::string>(&parsed)) {
        problem = Utf8(*text);
        return std::nullopt;
    }
    return std::get<publish::Destination>(parsed);
}

// Saves the destination first and touches the password only after that succeeded, so a failed save
// leaves the store as it was.
bool ServerDialog::Keep() {
    QString problem;
    const std::optional<publish::Destination> destination = Typed(problem);
    if (!destination) {
        dialogs_.Message(problem, QStringLiteral("Błąd"), MessageButtons::ok);
        return false;
    }
    try {
        publish::SaveDestination(startDirectory_, *destination);
    } catch (const FileError& error) {
        dialogs_.Message(Utf8(error.what()), QStringLiteral("Błąd"), MessageButtons::ok);
        return false;
    }
    const std::string password = password_->text().toStdString();
    if (password.empty()) {
        services_.store()->Forget(*destination);
    } else if (!services_.store()->Keep(*destination, password)) {
        dialogs_.Message(QStringLiteral("Systemowy magazyn haseł jest niedostępny, więc hasło "
                                        "nie zostało zapamiętane; program zapyta o nie przy "
                                        "wysyłaniu."),
                         QStringLiteral("Serwer"), MessageButtons::ok);
    }
    return true;
}

// Tries the values as typed, without saving the destination or the password. A fingerprint
// accepted on the way is remembered all the same, because WithTrust does that.
void ServerDialog::CheckConnection() {
    QString problem;
    const std::optional<publish::Destination> destination = Typed(problem);
    if (!destination) {
        dialogs_.Message(problem, QStringLiteral("Błąd"), MessageButtons::ok);
        return;
    }
    const publish::Credentials credentials{password_->text().toStdString()};
    try {
        const bool trusted =
            WithTrust(dialogs_, startDirectory_, *destination, [&](const publish::Trust& trust) {
                RunWithFeedback(this, QStringLiteral("Łączenie z serwerem…"), [&] {
                    // The transport is a temporary, gone as soon as Check returns or throws. It
                    // gets no cancel flag, unlike the one that sends the files.
                    services_.makeTransport(*destination, trust, credentials, nullptr)->Check();
                });
            });
        // After a refused fingerprint nothing more is said: the user has just answered that
        // question.
        if (trusted)
            dialogs_.Message(QStringLiteral("Połączenie z serwerem %1 działa.")
                                 .arg(Utf8(publish::ServerName(*destination))),
                             QStringLiteral("Serwer"), MessageButtons::ok);
    } catch (const publish::PublishError& error) {
        dialogs_.Message(Utf8(error.what()), QStringLiteral("Błąd"), MessageButtons::ok);
    }
}

// Runs connect with the remembered fingerprint and again after each one the user accepts, so
// connect must bear being run more than once.
bool WithTrust(Dialogs& dialogs, const std::filesystem::path& startDirectory,
               const publish::Destination& destination,
               const std::function<void(const publish::Trust&)>& connect) {
    publish::Trust trust{publish::KnownFingerprint(startDirectory, destination)};
    for (;;) {
        try {
            connect(trust);
            return true;
        } catch (const publish::PublishError& error) {
            // Other failures are for the caller, and so is an untrusted server that shows no
            // fingerprint: there would be nothing to accept.
            if (error.failure() != publish::Failure::untrusted || error.fingerprint().empty())
                throw;
            const QString text =
                QStringLiteral(
                    "%1\n\nOdcisk: %2\n\nCzy administrator serwera potwierdził ten "
                    "odcisk? Wybierz Tak, aby zaufać temu serwerowi.")
                    .arg(Utf8(error.what()), Utf8(error.fingerprint()));
            // Any answer but Yes counts as a refusal, and nothing is remembered.
            if (dialogs.Message(text, QStringLiteral("Nieznany serwer"), MessageButtons::yesNo) !=
                MessageAnswer::yes)
                return false;
            // Remembered before the next attempt, so the user's answer is kept even if that
            // attempt fails for another reason.
            publish::RememberFingerprint(startDirectory, destination, error.fingerprint());
            // The next turn passes this same trust to connect; without the new value it would run
            // with the old fingerprint.
            trust.fingerprint = error.fingerprint();
        }
    }
}

void PublishFromWindow(QWidget* parent, Dialogs& dialogs,
                       const std::filesystem::path& startDirectory,
                       const std::vector<const Player_*>& players, bool club,
                       const PublishServices& services) {
    if (!publish::PublishingAvailable()) {
        dialogs.Message(Utf8(publish::kPublishingNotAvailable) + ".", Caption(),
                        MessageButtons::ok);
        return;
    }
    std::vector<publish::PublishedSite> sites;
    for (const Player_* player : players) {
        // One player without a generated site stops the whole sending, the other players' sites
        // included.
        if (!site::SiteRootExists(startDirectory, player->directory)) {
            dialogs.Message(QStringLiteral("Rachowniki tego gracza nie zostały jeszcze utworzone: "
                                           "najpierw „Generuj rachowniki”."),
                            Caption(), MessageButtons::ok);
            return;
        }
        sites.push_back(publish::PlayerSite(startDirectory, *player));
    }
    if (club) sites.push_back(publish::ClubSite(startDirectory));
    // What will be sent, and where, before anything is: the server can be changed here.
    std::optional<publish::Destination> destination;
    // Declared outside the loop because the transfer works on this object by reference, and
    // plan.done is read from it for the closing message, after a failure too.
    publish::Plan plan;
    // Each turn reads the saved destination anew, so a server changed in the dialog shows up in
    // the next question. The loop is left by "Wyślij" or by a return.
    for (;;) {
        destination = publish::ReadSavedDestination(startDirectory);
        if (!destination) {
            ServerDialog dialog(dialogs, startDirectory, std::nullopt, services, parent);
            if (dialog.exec() != QDialog::Accepted) return;
            continue;
        }
        // The plan is made for the key of this destination, so it has to be made again once the
        // server has changed.
        plan = publish::MakePlan(sites, publish::DestinationKey(*destination));
        // With 0 uploads and 0 removals there is nothing to confirm; 3 uploads and 0 removals lead
        // to the question.
        const bool nothing = plan.uploads + plan.removals == 0;
        ChoiceBox box;
        box.caption = Caption();
        box.text = nothing ? QStringLiteral("Serwer %1 ma już te strony (bez zmian %2).")
                                 .arg(Utf8(publish::DestinationUrl(*destination)))
                                 .arg(plan.unchanged)
                           : QStringLiteral(
                                 "Wysłać na serwer %1? Do wysłania %2 plików, bez "
                                 "zmian %3, do usunięcia %4.")
                                 .arg(Utf8(publish::DestinationUrl(*destination)))
                                 .arg(plan.uploads)
                                 .arg(plan.unchanged)
                                 .arg(plan.removals);
        // The answers below are positions in this list: 1 is "Serwer…" in both, while 0 is
        // "Wyślij" or, with nothing to send, "Zamknij".
        box.buttons = nothing ? QStringList{QStringLiteral("Zamknij"), QStringLiteral("Serwer…")}
                              : QStringList{QStringLiteral("Wyślij"), QStringLiteral("Serwer…"),
                                            QStringLiteral("Anuluj")};
        const int chosen = dialogs.Choose(box);
        if (chosen == 1) {
            ServerDialog dialog(dialogs, startDirectory, destination, services, parent);
            // The result does not matter here: after Anuluj the next turn finds the destination
            // saved before.
            dialog.exec();
            continue;
        }
        // The test of nothing is needed because 0 then means "Zamknij", not "Wyślij".
        if (chosen != 0 || nothing) return;
        break;
    }
    const QString server = Utf8(publish::ServerName(*destination));
    publish::Credentials credentials;
    if (const auto kept = services.store()->Password(*destination)) {
        credentials.password = *kept;
    } else {
        ServerDialog dialog(dialogs, startDirectory, destination, services, parent);
        if (dialog.exec() != QDialog::Accepted) return;
        // Taken from the field and not from the store, so sending goes on even when the store
        // could not keep the password.
        credentials.password = dialog.password().toStdString();
    }
    // Shared by the transport and the progress box, so it is declared ahead of both and outlives
    // them.
    std::atomic<bool> cancel = false;
    std::exception_ptr failure;
    try {
        WithTrust(dialogs, startDirectory, *destination, [&](const publish::Trust& trust) {
            // A new transport for each attempt, as the trust may have changed. It stands before
            // progress and so is destroyed after it: the destructor of progress joins the worker
            // that uses the transport.
            const auto transport =
                services.makeTransport(*destination, trust, credentials, &cancel);
            PublishProgress progress(plan, *transport, cancel, server, parent);
            // The worker's exception is thrown again on this thread, where WithTrust can catch an
            // untrusted server and ask about it.
            if (const std::exception_ptr failed = progress.Run()) std::rethrow_exception(failed);
        });
    } catch (const publish::PublishError& error) {
        // Stopping is the user's own choice, so it is told under the usual caption, not as an
        // error.
        if (error.failure() == publish::Failure::cancelled) {
            dialogs.Message(QStringLiteral("Wysyłanie przerwano: ") +
                                Utf8(publish::CountsLine(plan.done)) +
                                QStringLiteral(". Następne wysłanie dokończy resztę."),
                            Caption(), MessageButtons::ok);
            return;
        }
        dialogs.Message(Utf8(error.what()) + QStringLiteral(" (") +
                            Utf8(publish::CountsLine(plan.done)) + QStringLiteral(")"),
                        QStringLiteral("Błąd"), MessageButtons::ok);
        return;
    }
    dialogs.Message(Utf8(publish::CountsLine(plan.done)) + ".", Caption(), MessageButtons::ok);
}

}  // namespace rach
