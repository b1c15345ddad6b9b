#include "app/user_settings.h"

#include <QDir>
#include <QSettings>

#include "platform/data_folder.h"
#include "platform/path_text.h"

namespace rach {

namespace {

const QString kImportFolderKey = QStringLiteral("import/folder");
// The command line reads this one without the toolkit (platform/data_folder.h).
const QString kStartDirectoryKey = QString::fromLatin1(kRememberedFolderKey);

QSettings UserSettings() {
    return QSettings(QString::fromLatin1(kSettingsName), QString::fromLatin1(kSettingsName));
}

// Hex of the stored bytes: any name makes a valid key, and letter case survives the registry.
QString ExtrasKey(const std::string& name, const std::string& directory) {
    return QStringLiteral("extras/") +
           QString::fromLatin1(QByteArray::fromStdString(name).toHex()) + QLatin1Char('_') +
           QString::fromLatin1(QByteArray::fromStdString(directory).toHex());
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

std::optional<std::filesystem::path> RememberedStartDirectory() {
    const QString folder = UserSettings().value(kStartDirectoryKey).toString();
    if (folder.isEmpty()) return std::nullopt;
    return PathFromUtf8(folder.toStdString());
}

void RememberStartDirectory(const std::filesystem::path& directory) {
    UserSettings().setValue(kStartDirectoryKey, QString::fromStdString(PathText(directory)));
}

namespace {

// The start directory's path text (UTF-8) in hex, as the players' keys keep their bytes.
QString ClubPageKey(const std::filesystem::path& startDirectory) {
    return QStringLiteral("club/") +
           QString::fromLatin1(QByteArray::fromStdString(PathText(startDirectory)).toHex());
}

}  // namespace

bool ClubPageChosen(const std::filesystem::path& startDirectory) {
    return UserSettings().value(ClubPageKey(startDirectory), false).toBool();
}

QString StoreClubPageChoice(const std::filesystem::path& startDirectory, bool on) {
    QSettings settings = UserSettings();
    if (on)
        settings.setValue(ClubPageKey(startDirectory), true);
    else
        settings.remove(ClubPageKey(startDirectory));
    settings.sync();
    return settings.status() == QSettings::NoError ? QString() : settings.fileName();
}

bool ExtrasChosen(const std::string& name, const std::string& directory) {
    return UserSettings().value(ExtrasKey(name, directory), false).toBool();
}

QString StoreExtrasChoice(const std::string& name, const std::string& directory, bool on) {
    QSettings settings = UserSettings();
    const QString key = ExtrasKey(name, directory);
    // Off is the default: only players switched on take a line.
    if (on)
        settings.setValue(key, true);
    else
        settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError ? QString() : settings.fileName();
}

void MoveExtrasChoice(const std::string& oldName, const std::string& oldDirectory,
                      const std::string& name, const std::string& directory) {
    const bool on = ExtrasChosen(oldName, oldDirectory);
    StoreExtrasChoice(oldName, oldDirectory, false);
    StoreExtrasChoice(name, directory, on);
}

}  // namespace rach
