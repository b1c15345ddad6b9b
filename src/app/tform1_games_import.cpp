// The import button of GamesPanel: the games of the chosen player from a tournament listing.

#include <string>

#include "app/tform1.h"
#include "base/text.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

void TForm1::GamesLoadClick() {
    const std::optional<QString> fileName = dialogs_.OpenFile(LoadDialog);
    if (!fileName) return;
    import::ListingSection section;
    try {
        section =
            import::ReadListing(PathFromUtf8(fileName->toStdString()), state_.currentPlayer->name);
    } catch (const FileError&) {
        dialogs_.Message(QStringLiteral("Błąd otwarcia pliku."), QStringLiteral("Błąd"),
                         MessageButtons::ok);
        return;
    }
    // The rating waits in its box; the tournament takes it when the panel is left with OK.
    if (section.found) PlayerRank.setText(QString::fromStdString(IntToStr(section.rank)));
    const std::size_t skipped = section.skippedLines;
    import::ApplySection(*state_.currentTour, std::move(section));
    RefreshGamesList();
    ClearGameBoxes();
    if (skipped > 0) {
        dialogs_.Message(QStringLiteral("Pominięto nieprawidłowe wiersze listy: %1.").arg(skipped),
                         QStringLiteral("Uwaga"), MessageButtons::ok);
    }
}

}  // namespace rach
