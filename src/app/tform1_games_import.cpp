// The import button of GamesPanel: the games of the chosen player from a tournament listing.

#include <string>

#include <QFileInfo>

#include "app/tform1.h"
#include "app/user_settings.h"
#include "base/number_text.h"
#include "base/text.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// "1 grę", "3 gry", "5 gier", "22 gry", "25 gier".
QString GamesCount(std::size_t count) {
    const std::size_t tens = count % 100;
    const std::size_t ones = count % 10;
    const char* word = count == 1                                             ? "grę"
                       : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "gry"
                                                                              : "gier";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

}  // namespace

void TForm1::GamesLoadClick() {
    LoadDialog.directory = ImportFolder(LoadDialog.directory);
    const std::optional<QString> fileName = dialogs_.OpenFile(LoadDialog);
    if (!fileName) return;
    RememberImportFolder(QFileInfo(*fileName).absolutePath());
    import::ListingSection section;
    try {
        section =
            import::ReadListing(PathFromUtf8(fileName->toStdString()), state_.currentPlayer->name);
    } catch (const FileError&) {
        dialogs_.Message(QStringLiteral("Błąd otwarcia pliku."), QStringLiteral("Błąd"),
                         MessageButtons::ok);
        return;
    }
    if (!section.found) {
        // Nothing changes, the boxes neither: the user may have picked the wrong file.
        dialogs_.Message(QString::fromUtf8(import::NoSectionMessage(state_.currentPlayer->name)),
                         QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    const std::size_t replaced = state_.currentTour->games.size();
    if (replaced > 0 &&
        dialogs_.Message(QStringLiteral("Turniej ma już %1. Czy na pewno zastąpić je partiami z "
                                        "pliku?")
                             .arg(GamesCount(replaced)),
                         QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                         MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    // The rating waits in its box; the tournament takes it when the panel is left with OK.
    PlayerRank.setText(QString::fromStdString(IntToStr(section.rank)));
    const std::string skipped = import::SkippedLinesMessage(section);
    import::ApplySection(*state_.currentTour, std::move(section));
    RecordsChanged();
    RefreshGamesList();
    ClearGameBoxes();
    if (!skipped.empty()) {
        dialogs_.Message(QString::fromUtf8(skipped), QStringLiteral("Uwaga"), MessageButtons::ok);
    }
}

}  // namespace rach
