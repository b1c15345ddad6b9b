/*
 * Words site folders and the outcome of a removal for the user, and looks up the root of a site
 * that is already there. RemovalReport passes the folders it names through SiteFolderText, so they
 * are written alike. Nothing here keeps state or shows a box: the callers get text or a path.
 */
#include "app/player_site_text.h"

#include <algorithm>

#include <QDir>
#include <QStringList>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/site_writer.h"

namespace rach {

QString SiteFolderText(const std::filesystem::path& folder) {
    std::filesystem::path shown = folder.lexically_normal();
    // A trailing separator leaves an empty file name after normalising: "wyniki/" is cut to
    // "wyniki". A bare root such as "/" has no relative part and stays whole.
    if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
    return QDir::toNativeSeparators(QString::fromStdString(PathText(shown)));
}

std::optional<std::filesystem::path> ExistingSiteRoot(const std::filesystem::path& startDirectory,
                                                      const std::string& directory) {
    try {
        if (!site::SiteRootExists(startDirectory, directory)) return std::nullopt;
        return site::SiteWriter(startDirectory, directory).root();
    } catch (const FileError&) {
        return std::nullopt;
    }
}

QString RemovalReport(const QString& name, const site::SiteRemoval& removal) {
    const site::SiteWriter::Removed& removed = removal.removed;
    const QString root = SiteFolderText(removal.root);
    QString report =
        QStringLiteral("Usunięto rachowniki gracza %1 (plików: %2)").arg(name).arg(removed.files);
    if (removed.rootRemoved) {
        report += QStringLiteral(" wraz z folderem „%1”.").arg(root);
        QStringList above;
        const auto rootAt = std::find(removed.folders.begin(), removed.folders.end(), removal.root);
        // Only the entries after the root are named: for x/a/b, x/a, x with root x/a that is x.
        // When the root is not in the list, adding 1 would step past the end, hence the 0.
        for (auto folder = rootAt + (rootAt != removed.folders.end() ? 1 : 0);
             folder != removed.folders.end(); ++folder)
            above.push_back(QStringLiteral("„%1”").arg(SiteFolderText(*folder)));
        if (!above.isEmpty())
            report += QStringLiteral(" Usunięto też puste foldery, w których był: %1.")
                          .arg(above.join(QStringLiteral(", ")));
    } else {
        constexpr qsizetype kNamed = 5;
        QStringList left;
        for (const std::string& entry : removed.leftInRoot) {
            // Seven entries give five names and "…"; exactly five give no "…".
            if (left.size() == kNamed) {
                left.push_back(QStringLiteral("…"));
                break;
            }
            left.push_back(QString::fromStdString(ShortForMessage(entry)));
        }
        report += QStringLiteral(". Folder „%1” został, bo są w nim inne pliki: %2.")
                      .arg(root, left.join(QStringLiteral(", ")));
    }
    if (removal.keptForOthers > 0)
        report += QStringLiteral(
                      " Zostały pliki, które są też stronami rachowników innego gracza "
                      "(plików: %1).")
                      .arg(removal.keptForOthers);
    return report;
}

}  // namespace rach
