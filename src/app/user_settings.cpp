#include "app/user_settings.h"

#include <QDir>
#include <QSettings>

namespace rach {

namespace {

const QString kImportFolderKey = QStringLiteral("import/folder");

QSettings UserSettings() {
    return QSettings(QStringLiteral("Rachowniki"), QStringLiteral("Rachowniki"));
}

}  // namespace

QString ImportFolder(const QString& fallback) {
    const QString folder = UserSettings().value(kImportFolderKey).toString();
    // A folder removed since falls back, so the dialog does not open somewhere unexpected.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : fallback;
}

void RememberImportFolder(const QString& folder) {
    UserSettings().setValue(kImportFolderKey, folder);
}

}  // namespace rach
