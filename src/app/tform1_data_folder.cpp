// The data folder on MainPanel: "Folder danych…" (another folder's stat.dat, or an empty one
// there), "Otwórz folder" (the file manager) and "Przywróć wcześniejszą wersję…" (a copy that
// a save kept in kopie/). The window's title names the folder.

#include <QCoreApplication>
#include <QSignalBlocker>

#include "app/date_order_question.h"
#include "app/recovery_offer.h"
#include "app/start_directory.h"
#include "app/start_up.h"
#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// Beyond this many characters the folder in the title loses its middle.
constexpr qsizetype kTitleFolderLength = 70;
// Characters kept from the front; it has to stay under kTitleFolderLength - 1, or nothing would be
// left for the tail.
constexpr qsizetype kTitleFolderHead = 28;

// Text of up to 70 characters comes back whole. A longer one keeps its first 28 and last 41 with
// an ellipsis between them, 28 + 1 + 41 = 70, so both the start of the path and the innermost
// folder stay readable.
QString ShortenedInTheMiddle(const QString& text) {
    if (text.size() <= kTitleFolderLength) return text;
    const qsizetype tail = kTitleFolderLength - kTitleFolderHead - 1;
    return text.left(kTitleFolderHead) + QChar(0x2026) + text.right(tail);
}

}  // namespace

QString TForm1::BaseTitle() const {
    if (state_.startDirectory.empty()) return QStringLiteral("Rachowniki");
    return QStringLiteral("Rachowniki — ") +
           ShortenedInTheMiddle(FolderText(state_.startDirectory));
}

void TForm1::HoldLock(std::unique_ptr<DatabaseLock> lock) { lock_ = std::move(lock); }

void TForm1::ConnectDataFolder() {
    connect(&main_->DataFolder, &QPushButton::clicked, this,
            [this] { Run(&TForm1::DataFolderClick); });
    connect(&main_->OpenDataFolder, &QPushButton::clicked, this,
            [this] { Run(&TForm1::OpenDataFolderClick); });
    connect(&main_->RestoreVersion, &QPushButton::clicked, this,
            [this] { Run(&TForm1::RestoreVersionClick); });
}

// True means the caller may go on: nothing was unsaved, the user chose not to save, or saving
// succeeded. Choosing not to save removes nothing here: the changes stay in state_ until
// ShowDatabase replaces it, so a caller that gives up later still has them. The action completes
// the question after "zanim", so it has to be a clause without a full stop.
bool TForm1::SettleChangesBefore(const QString& caption, const QString& action) {
    if (!HasUnsavedChanges()) return true;
    const int choice = dialogs_.Choose(
        {QStringLiteral("Zmiany w bazie danych nie zostały zapisane. Zapisać je, zanim %1?")
             .arg(action),
         caption,
         QString(),
         {QStringLiteral("Zapisz"), QStringLiteral("Nie zapisuj"), QStringLiteral("Anuluj")},
         2});
    if (choice == 1) return true;
    if (choice != 0) return false;
    return SaveOrRefuse();
}

// Puts a loaded database in the place of the shown one. state_ has to be replaced before the club
// box and the title are refreshed, since both are read from it. Unsaved changes must be settled by
// the caller: nothing here asks about them.
void TForm1::ShowDatabase(State state) {
    // The records shown so far were saved or dropped before this.
    recovery_->Settled();
    // The count goes on: what was compared and generated is told by it.
    const std::uint64_t changes = this->changes();
    state_ = std::move(state);
    CountChangesFrom(changes);
    currentPlayer_ = nullptr;
    games_->Forget(nullptr);
    // Fresh records start as saved and generated, whatever was true of those they replace.
    siteGenerated_ = true;
    RecordsOnDisk();
    generatedDigest_.reset();
    RecordsGenerated();
    main_->ShowPlayers();
    {
        // The folder's own choice, shown, not stored again.
        const QSignalBlocker blocker(main_->ClubPageBox);
        main_->ClubPageBox.setChecked(ClubPageChosen(state_.startDirectory));
    }
    setWindowTitle(BaseTitle());
    Show(Panel::main);
    main_->PlayerCB.setFocus();
}

// Until the new folder is locked and its database loaded, the current one is left alone, apart
// from a save the user agreed to, so each early return keeps the window, its records and its lock.
// A lock taken for a folder whose loading then fails or is cancelled goes with the local pointer.
void TForm1::DataFolderClick() {
    const QString caption = QStringLiteral("Folder danych");
    if (!SettleChangesBefore(caption, QStringLiteral("program przejdzie do innego folderu")))
        return;
    const std::filesystem::path current = state_.startDirectory;
    const std::optional<QString> chosen = dialogs_.ChooseFolder(caption, FolderText(current));
    if (!chosen) return;
    const std::filesystem::path folder = PathFromUtf8(chosen->toStdString());
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so a link to the current folder, or a
    // path to it with "..", changes nothing. A failed comparison gives false and leaves the folder
    // to the checks below.
    if (std::filesystem::equivalent(folder, current, ec)) return;

    std::string problem = StartDirectoryProblem(
        folder, PathFromUtf8(QCoreApplication::applicationDirPath().toStdString()));
    // Stays null both when the folder is unsuitable and when locking fails, so one test covers the
    // two; problem holds the reason for the message.
    std::unique_ptr<DatabaseLock> lock;
    if (problem.empty()) lock = LockStartDirectory(folder, problem);
    if (!lock) {
        Refuse(QStringLiteral("Nie można trzymać zapisów w folderze %1: %2 Zostaje folder %3.")
                   .arg(FolderText(folder), WithFullStop(QString::fromStdString(problem)),
                        FolderText(current)));
        return;
    }
    // Stays empty if the question about the order of dates is cancelled, which ends the click
    // without a message; a DatabaseError is reported instead.
    std::optional<State> asked;
    try {
        asked = LoadAskingDateOrder(
            dialogs_, QStringLiteral("Anuluj"), [&](std::optional<DateOrder> order) {
                State state;
                RunBusy(QStringLiteral("Wczytywanie bazy danych…"),
                        [&] { state = LoadStartState(folder, dates_, order); });
                return state;
            });
    } catch (const DatabaseError& error) {
        Refuse(QStringLiteral("%1 Zostaje folder %2.")
                   .arg(WithFullStop(QString::fromUtf8(error.what())), FolderText(current)));
        return;
    }
    if (!asked) return;
    State loaded = std::move(*asked);
    // The other folder's lock is taken before this one's is let go: at no moment is either
    // database open to a second program.
    lock_ = std::move(lock);
    // Has to run on the loaded records before they are moved away. The answer is kept because
    // TakeRecoveredChanges must follow ShowDatabase, which marks the records as already on disk.
    const bool recovered = OfferRecovery(dialogs_, loaded, dates_, now_());
    ShowDatabase(std::move(loaded));
    if (recovered) TakeRecoveredChanges();
    // Comes last, so that a folder that was refused or failed to load is not remembered.
    RememberStartDirectory(folder);
}

void TForm1::OpenDataFolderClick() { dialogs_.OpenFolder(FolderText(state_.startDirectory)); }

// The copy's bytes are read, unsaved changes are saved, stat.dat is replaced and the result is
// loaded and shown, in that order. Everything before the save can be abandoned with no effect on
// stat.dat.
void TForm1::RestoreVersionClick() {
    const QString caption = QStringLiteral("Przywróć wcześniejszą wersję");
    const std::vector<DatabaseCopy> copies = ListCopies(state_.startDirectory, dates_);
    if (copies.empty()) {
        dialogs_.Message(QStringLiteral("W folderze %1 nie ma jeszcze wcześniejszych wersji: "
                                        "program zachowuje je przy każdym zapisie bazy danych.")
                             .arg(FolderText(CopiesFolder(state_.startDirectory))),
                         caption, MessageButtons::ok);
        return;
    }
    const std::optional<std::size_t> index = ChooseCopy(dialogs_, copies, dates_);
    if (!index) return;
    const DatabaseCopy& copy = copies[*index];
    const QString description = QString::fromStdString(CopyDescription(copy, dates_));
    if (!copy.readable) {
        Refuse(QStringLiteral("Tej kopii nie można przywrócić: %1")
                   .arg(WithFullStop(QString::fromStdString(copy.problem))));
        return;
    }
    const bool unsaved = HasUnsavedChanges();
    QString question = QStringLiteral(
                           "Przywrócić wersję z %1? Obecny plik stat.dat zostanie zachowany jako "
                           "wcześniejsza wersja, więc i to można będzie cofnąć.")
                           .arg(description);
    if (unsaved) question += QStringLiteral(" Niezapisane zmiany zostaną najpierw zapisane.");
    if (dialogs_.Message(question, caption, MessageButtons::yesNo, MessageAnswer::no) !=
        MessageAnswer::yes)
        return;
    const auto refuse = [&](const std::exception& error) {
        Refuse(QStringLiteral("Nie udało się przywrócić wersji z %1: %2")
                   .arg(description, WithFullStop(QString::fromUtf8(error.what()))));
    };
    // Read before the unsaved changes are saved: that save's pruning may take this very copy.
    std::string bytes;
    try {
        RunBusy(QStringLiteral("Przywracanie wersji…"),
                [&] { bytes = ReadCopy(copy.path, dates_); });
    } catch (const std::exception& error) {
        refuse(error);
        return;
    }
    // A save that does not succeed stops the restoring, since ShowDatabase would otherwise discard
    // those changes.
    if (unsaved && !SaveOrRefuse()) return;
    // Together these two tell the outcomes apart: both set means restored and loaded, replaced
    // alone means the file changed but the question about dates was cancelled, and neither means
    // stat.dat already held this version.
    std::optional<std::filesystem::path> replaced;
    std::optional<State> restored;
    try {
        const LocalTime now = now_();
        RunBusy(QStringLiteral("Przywracanie wersji…"),
                [&] { replaced = RestoreBytes(state_.startDirectory, bytes, now); });
        if (replaced)
            restored = LoadAskingDateOrder(
                dialogs_, QStringLiteral("Anuluj"), [&](std::optional<DateOrder> order) {
                    State state;
                    RunBusy(QStringLiteral("Przywracanie wersji…"),
                            [&] { state = LoadStartState(state_.startDirectory, dates_, order); });
                    return state;
                });
    } catch (const std::exception& error) {
        refuse(error);
        return;
    }
    if (replaced && !restored) {
        // stat.dat is that version now; the window keeps what it showed, which no save may
        // put back over it unasked (the file changed since its loading).
        Refuse(QStringLiteral("Wersję z %1 przywrócono do pliku stat.dat, ale okno jej nie "
                              "wczytało, bo nie wskazano kolejności dat. Uruchom program "
                              "ponownie, aby ją wczytać.")
                   .arg(description));
        return;
    }
    if (!replaced) {
        // The window shows stat.dat as it is: nothing to load again.
        dialogs_.Message(QStringLiteral("Wersja z %1 jest już w pliku stat.dat: nic nie zmieniono.")
                             .arg(description),
                         caption, MessageButtons::ok);
        return;
    }
    // The folder is the same, so lock_ stays as it is and no start directory has to be remembered.
    ShowDatabase(std::move(*restored));
    dialogs_.Message(QStringLiteral("Przywrócono wersję z %1.").arg(description), caption,
                     MessageButtons::ok);
}

}  // namespace rach
