// Start-up: the application object, its title, the one window and the message loop. The
// directory the program is started from is the start directory.

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QIcon>

#include "app/qt_dialogs.h"
#include "app/qt_translation.h"
#include "app/start_up.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Also the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rachowniki.png")));
    // The file dialog and Qt's standard buttons speak Polish too.
    const std::unique_ptr<QTranslator> polish = rach::InstallQtPolish();
    rach::QtDialogs dialogs;
    std::error_code ec;
    const std::filesystem::path start = std::filesystem::current_path(ec);
    if (ec) {
        dialogs.ErrorBox(
            QString::fromUtf8("Nie można odczytać katalogu bieżącego: " + rach::ErrorCodeText(ec)));
        return 1;
    }
    return rach::RunMainWindow(dialogs, rach::PathText(start));
}
