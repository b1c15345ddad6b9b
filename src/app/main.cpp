// Start-up: the application object, its title, the one window and the message loop.

#include <exception>

#include <QApplication>

#include "app/tform1.h"
#include "platform/qt_dialogs.h"
#include "platform/regional_dates.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    rach::QtDialogs dialogs;
    try {
        const rach::RegionalDates dates = rach::RegionalDates::FromEnvironment();
        rach::TForm1 form(dialogs, dates);
        dialogs.SetParent(&form);
        form.show();
        const int status = application.exec();
        dialogs.SetParent(nullptr);
        return status;
    } catch (const std::exception& error) {
        // During start-up (a damaged stat.dat, for one) the program ends after the box.
        dialogs.SetParent(nullptr);
        dialogs.ErrorBox(QString::fromUtf8(error.what()));
        return 1;
    }
}
