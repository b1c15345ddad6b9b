// Saving stat.dat without generating: the other-version question, whether anything is unsaved
// or not yet generated (the questions at closing), and Ctrl+S.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/start_up.h"
#include "app/tform1.h"
#include "app/widget_text.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// After the folder: "Rachowniki — FOLDER – zapisano stat.dat".
const QString kSavedSuffix = QStringLiteral(" – zapisano stat.dat");

}  // namespace

bool TForm1::OtherVersionSettled() {
    if (!state_.databaseStamp) return true;
    const std::filesystem::path path = DatabasePath(state_.startDirectory);
    // Only another version of the file is a question; anything else in its place fails the save.
    std::error_code error;
    if (StampOf(path) == *state_.databaseStamp || !std::filesystem::is_regular_file(path, error))
        return true;
    enum { keepMine, loadTheirs, cancel };
    const int choice = dialogs_.Choose(
        {QStringLiteral("Plik stat.dat zmienił się od wczytania: zmienił go inny program."),
         QStringLiteral("Zapisywanie"),
         QStringLiteral("„Zachowaj moją wersję” zapisuje dane z okna, a tamten plik trafia "
                        "najpierw do kopii w kopie/. „Wczytaj tamtą wersję” zapisuje dane z okna "
                        "w stat.dat.nowy i pokazuje plik z dysku."),
         {QStringLiteral("Zachowaj moją wersję"), QStringLiteral("Wczytaj tamtą wersję"),
          QStringLiteral("Anuluj")},
         cancel});
    if (choice == keepMine) {
        // The save keeps the file it replaces in kopie/ first.
        state_.databaseStamp = StampOf(path);
        return true;
    }
    if (choice != loadTheirs) return false;
    std::filesystem::path mine;
    State theirs;
    try {
        // Under a name not yet used: what an earlier refused save kept beside stat.dat stays.
        AtomicFile file(path);
        FormatDatabaseInPieces(state_, dates_, [&](std::string_view bytes) { file.Write(bytes); });
        mine = file.KeepBeside(".nowy");
        theirs = LoadStartState(state_.startDirectory, dates_);
    } catch (const std::exception& error) {
        Refuse(QStringLiteral("Nie udało się wczytać tamtej wersji: %1")
                   .arg(WithFullStop(QString::fromUtf8(error.what()))));
        return false;
    }
    ShowDatabase(std::move(theirs));
    dialogs_.Message(QStringLiteral("Dane z okna zapisano w %1; okno pokazuje teraz stat.dat "
                                    "z dysku.")
                         .arg(QString::fromStdString(PathForMessage(mine))),
                     QStringLiteral("Informacja"), MessageButtons::ok);
    return false;
}

bool TForm1::SaveOrRefuse(const QString& unsavedNote) {
    if (!OtherVersionSettled()) {
        if (!unsavedNote.isEmpty())
            dialogs_.Message(unsavedNote, QStringLiteral("Informacja"), MessageButtons::ok);
        return false;
    }
    QString unsynced;
    const std::filesystem::path recovery = recovery_->BeforeSave();
    try {
        const LocalTime now = now_();
        RunBusy(QStringLiteral("Zapisywanie bazy danych…"),
                [&] { SaveDatabase(state_, dates_, now, recovery); });
    } catch (const UnsyncedReplacement& error) {
        // The new file is in stat.dat's place: only a power cut could still take it back.
        unsynced = WithFullStop(QString::fromUtf8(error.what()));
    } catch (const FileError& error) {
        const QString reason = QString::fromUtf8(error.what());
        Refuse(unsavedNote.isEmpty()
                   ? QStringLiteral("Nie udało się zapisać bazy danych: %1").arg(reason)
                   : QStringLiteral("Nie udało się zapisać bazy danych: %1 %2")
                         .arg(WithFullStop(reason), unsavedNote));
        return false;
    }
    RecordsOnDisk();
    recovery_->Settled();
    if (!unsynced.isEmpty()) Refuse(unsynced);
    return true;
}

bool TForm1::HasUnsavedChanges() const {
    if (games_->RankBoxDiffers()) return true;
    if (comparedChanges_ != changes()) {
        differsFromFile_ = RecordsDifferFromFile(state_, dates_);
        comparedChanges_ = changes();
    }
    return differsFromFile_;
}

void TForm1::RecordsOnDisk() {
    comparedChanges_ = changes();
    differsFromFile_ = false;
}

site::PageDigest::Value TForm1::RecordsDigest() const {
    // A digest rather than a copy: a large database would otherwise be held twice while the
    // window runs. The pieces are the same for the same records.
    site::PageDigest digest;
    FormatDatabaseInPieces(state_, dates_, [&](std::string_view bytes) { digest.Add(bytes); });
    return digest.Finish();
}

void TForm1::RecordsGenerated() {
    if (generatedDigest_ && generatedChanges_ == changes()) return;
    generatedChanges_ = changes();
    generatedDigest_ = RecordsDigest();
}

bool TForm1::GenerationBehind() const {
    return changes() != generatedChanges_ && RecordsDigest() != generatedDigest_;
}

void TForm1::SaveClick() {
    // The rating box is part of what is kept: taken as OK takes it, before the save.
    if (games_->isVisible() && !games_->TakePlayerRank()) return;
    if (!SaveOrRefuse()) return;
    setWindowTitle(BaseTitle() + kSavedSuffix);
}

}  // namespace rach
