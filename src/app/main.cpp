// Start-up: the application object, its title, the one window and the message loop.

#include <QApplication>
#include <QIcon>

#include "app/start_up.h"
#include "platform/qt_dialogs.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Also the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rachowniki.png")));
    rach::QtDialogs dialogs;
    return rach::RunMainWindow(dialogs);
}
