#include "app/start_up.h"

#include <exception>

#include <QApplication>

#include "app/tform1.h"
#include "model/database.h"
#include "platform/clock.h"

namespace rach {

State LoadStartState(const std::string& startDirectory, const RegionalDates& dates) {
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, dates);
    return state;
}

int RunMainWindow(Dialogs& dialogs, const std::string& startDirectory) {
    try {
        const RegionalDates dates = RegionalDates::FromEnvironment(Today());
        TForm1 form(dialogs, dates, LoadStartState(startDirectory, dates), &Today);
        form.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ErrorBox(QString::fromUtf8(error.what()));
        return 1;
    }
}

}  // namespace rach
