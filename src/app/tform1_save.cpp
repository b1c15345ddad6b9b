// Saving stat.dat without generating: the other-version question, the change counter and
// digest a close question looks at, and Ctrl+S.

#include <filesystem>
#include <functional>
#include <string>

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
    std::filesystem::path mine = path;
    mine += ".nowy";
    State theirs;
    try {
        // One file for the window's version, however often this is chosen.
        WriteWholeFile(mine, FormatDatabase(state_.players, dates_, state_.databaseDates));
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

bool TForm1::SaveOrRefuse() {
    if (!OtherVersionSettled()) return false;
    recovery_->BeforeSave();
    try {
        const LocalTime now = now_();
        RunBusy(QStringLiteral("Zapisywanie bazy danych…"),
                [&] { SaveDatabase(state_, dates_, now); });
    } catch (const FileError& error) {
        Refuse(QStringLiteral("Nie udało się zapisać bazy danych: %1")
                   .arg(QString::fromUtf8(error.what())));
        return false;
    }
    writtenChanges_ = changes_;
    recovery_->Settled();
    return true;
}

bool TForm1::DatabaseWritten() const {
    return !RankBoxDiffers() && writtenChanges_ && *writtenChanges_ == changes_;
}

std::size_t TForm1::DatabaseDigest() const {
    // A digest rather than a copy: a large database would otherwise be held twice while the
    // window runs.
    return std::hash<std::string>{}(FormatDatabase(state_.players, dates_));
}

void TForm1::SaveClick() {
    // The rating box is part of what is kept: taken as OK takes it, before the save.
    if (GamesPanel.isVisible() && !TakePlayerRank()) return;
    if (!SaveOrRefuse()) return;
    savedChanges_ = changes_;
    RunBusy(QStringLiteral("Zapisywanie bazy danych…"),
            [this] { savedDigest_ = DatabaseDigest(); });
    setWindowTitle(BaseTitle() + kSavedSuffix);
}

bool TForm1::NothingToLose() const {
    if (RankBoxDiffers()) return false;
    return state_.siteGenerated || (savedChanges_ && *savedChanges_ == changes_);
}

}  // namespace rach
