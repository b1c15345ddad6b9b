/*
 * Builds the row with the help and about buttons and finds the installed files they refer to. Both
 * lookups go through Installed, which tries paths relative to the program's folder. A click on the
 * help button and the F1 shortcut end in the same HelpClick, which opens the guide or tells the
 * user that it was not found. Messages and the browser are reached through the Dialogs object
 * given to the constructor.
 */
#include "app/help_buttons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "base/version.h"

namespace rach {

namespace {

// Where the zip and the installer (Windows), the Debian package and the build tree put a file.
QString Installed(const QStringList& candidates) {
    // Relative to the program's own folder, not the current directory, which depends on how the
    // program was started.
    const QDir programs(QCoreApplication::applicationDirPath());
    for (const QString& candidate : candidates) {
        const QFileInfo file(programs.filePath(candidate));
        // The first candidate that is a regular file wins, so the order of the list is the order
        // of preference. The canonical path has ".." and symbolic links resolved, which suits a
        // path shown to the user.
        if (file.isFile()) return QDir::toNativeSeparators(file.canonicalFilePath());
    }
    return {};
}

}  // namespace

QString InstalledGuide() {
    return Installed({QStringLiteral("podrecznik/podrecznik.html"),
                      QStringLiteral("../share/doc/rachowniki/podrecznik.html"),
                      QStringLiteral("../../docs/podrecznik/podrecznik.html")});
}

QString AboutText(const QString& dataFolder) {
    QString licences = Installed({QStringLiteral("licenses/README.txt"),
                                  QStringLiteral("../share/doc/rachowniki/copyright")});
    // Not a path but a phrase for the text below, so the last line is never left blank.
    if (licences.isEmpty()) licences = QStringLiteral("LICENSE w źródłach programu");
    // One arg call with four texts fills the places in a single pass. With chained calls, a data
    // folder named "a%3" would have its own "%3" replaced by the Qt version.
    return QStringLiteral(
               "Rachowniki %1\n\n"
               "Folder danych: %2\n\n"
               "Rachowniki są udostępniane na licencji MIT: wolno je używać, kopiować, zmieniać "
               "i rozpowszechniać, także odpłatnie, z zachowaniem informacji o prawach autorskich "
               "i licencji; program nie jest objęty żadną gwarancją.\n\n"
               "Program korzysta z biblioteki Qt %3 na licencji GNU LGPL w wersji 3. Kod źródłowy "
               "Qt: https://download.qt.io/archive/qt/ oraz pakiet źródłowy qt6-base Debiana "
               "(https://sources.debian.org/src/qt6-base/).\n\n"
               "Licencje programu i jego części: %4")
        .arg(QString::fromUtf8(ProgramVersion()), dataFolder, QString::fromUtf8(qVersion()),
             licences);
}

// Keeps a reference to dialogs, which must outlive this widget. The shortcut's parent is window,
// so F1 does not need the focus to be on this row.
HelpButtons::HelpButtons(QWidget& window, Dialogs& dialogs, std::function<QString()> dataFolder)
    : dialogs_(dialogs),
      dataFolder_(std::move(dataFolder)),
      helpKey_(QKeySequence(Qt::Key_F1), &window) {
    setObjectName(QStringLiteral("HelpButtons"));
    Help.setObjectName(QStringLiteral("Help"));
    About.setObjectName(QStringLiteral("About"));
    Help.setText(QStringLiteral("Pomoc (F1)"));
    Help.setToolTip(QStringLiteral("Otwiera podręcznik programu w przeglądarce"));
    About.setText(QStringLiteral("O programie"));
    About.setToolTip(QStringLiteral("Wersja, folder danych i licencje"));
    layout_.setContentsMargins(0, 0, 0, 0);
    layout_.addWidget(&Help);
    layout_.addWidget(&About);
    // Makes this widget the parent of the layout and the buttons. As members they are destroyed
    // before the QWidget base deletes its children, so none is deleted twice.
    setLayout(&layout_);
    connect(&Help, &QPushButton::clicked, this, [this] { HelpClick(); });
    connect(&About, &QPushButton::clicked, this, [this] { AboutClick(); });
    connect(&helpKey_, &QShortcut::activated, this, [this] { HelpClick(); });
}

void HelpButtons::HelpClick() {
    // Looked up at each click, so a guide put in place while the program runs is found.
    const QString guide = InstalledGuide();
    if (guide.isEmpty()) {
        dialogs_.Message(QStringLiteral("Nie znaleziono podręcznika (podrecznik.html) w folderze "
                                        "programu %1. Zainstaluj program ponownie.")
                             .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())),
                         QStringLiteral("Błąd"), MessageButtons::ok);
        return;
    }
    dialogs_.OpenInBrowser(guide);
}

void HelpButtons::AboutClick() {
    dialogs_.Message(AboutText(dataFolder_()), QStringLiteral("O programie"), MessageButtons::ok);
}

}  // namespace rach
