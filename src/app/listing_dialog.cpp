/*
 * Prepares the open dialog for tournament listings and explains a picked file that holds no
 * player's section, which the import handlers use once their own search has come up empty.
 */
#include "app/listing_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "app/start_directory.h"
#include "app/user_settings.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

OpenFileOptions ListingDialog(const QString& title, const std::filesystem::path& dataFolder) {
    return OpenFileOptions{
        title, QStringLiteral("Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)"),
        QStringLiteral("txt"), ImportFolder(FolderText(dataFolder))};
}

QString NotAListingText(const QString& fileName) {
    try {
        // Read without a list of names, so a section of any player counts, in the database or not;
        // a single one makes the file a listing.
        if (import::ReadAllListing(PathFromUtf8(fileName.toStdString())).size() > 0) return {};
    } catch (const FileError&) {
        return {};
    }
    return QStringLiteral(
               "Plik „%1” to nie jest lista turniejowa: nie ma w nim żadnej sekcji gracza "
               "(wiersza z numerem, imieniem i nazwiskiem oraz rankingiem nad linią z kresek).")
        .arg(QFileInfo(fileName).fileName());
}

}  // namespace rach
