/*
 * Finds Qt's own Polish texts on disk and puts them into the running application.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace rach {

std::unique_ptr<QTranslator> InstallQtPolish() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    // The application keeps a bare pointer, so the texts last only while the caller holds the
    // returned translator.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace rach
