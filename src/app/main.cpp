// Start-up: the application object, its title, the start directory, the one window and the
// message loop.

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QIcon>

#include "app/qt_dialogs.h"
#include "app/qt_translation.h"
#include "app/start_up.h"
#include "app/user_settings.h"
#include "platform/data_folder.h"
#include "platform/path_text.h"
#include "platform/running_mark.h"

int main(int argc, char* argv[]) {
    rach::MarkProgramRunning();
    QApplication application(argc, argv);
    // Also the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rachowniki.png")));
    // The file dialog and Qt's standard buttons speak Polish too.
    const std::unique_ptr<QTranslator> polish = rach::InstallQtPolish();
    rach::QtDialogs dialogs;

    rach::StartInputs inputs;
    std::error_code ec;
    // A current directory that cannot be read holds no stat.dat; the rule goes on.
    inputs.currentDirectory = std::filesystem::current_path(ec);
    const QString problem = rach::ReadStartArguments(QApplication::arguments().mid(1),
                                                     inputs.currentDirectory, inputs.argument);
    if (!problem.isEmpty()) {
        dialogs.ErrorBox(problem);
        return 2;
    }
    inputs.remembered = rach::RememberedStartDirectory();
    inputs.dataFolder = rach::DefaultDataFolder();
    inputs.programFolder = rach::PathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    return rach::RunMainWindow(dialogs, inputs);
}
