#include "app/listing_dialog.h"

#include <QDir>

#include "app/user_settings.h"

namespace rach {

OpenFileOptions ListingDialog(const QString& title, const std::string& dataFolder) {
    return OpenFileOptions{
        title, QStringLiteral("Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)"),
        QStringLiteral("txt"),
        ImportFolder(QDir::toNativeSeparators(QString::fromStdString(dataFolder)))};
}

}  // namespace rach
