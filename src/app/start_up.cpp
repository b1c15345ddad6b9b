#include "app/start_up.h"

#include <exception>

#include <QApplication>

#include "app/tform1.h"
#include "platform/regional_dates.h"

namespace rach {

int RunMainWindow(Dialogs& dialogs) {
    try {
        const RegionalDates dates = RegionalDates::FromEnvironment();
        TForm1 form(dialogs, dates);
        form.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ErrorBox(QString::fromUtf8(error.what()));
        return 1;
    }
}

}  // namespace rach
