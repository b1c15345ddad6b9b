#include "app/start_up.h"

#include <exception>
#include <new>

#include <QApplication>

#include "app/busy_feedback.h"
#include "app/tform1.h"
#include "base/text.h"
#include "model/database.h"
#include "platform/clock.h"
#include "platform/database_lock.h"

namespace rach {

State LoadStartState(const std::string& startDirectory, const RegionalDates& dates) {
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, dates);
    return state;
}

int RunMainWindow(Dialogs& dialogs, const std::string& startDirectory) {
    try {
        // Held from before the load until the window closes: a second window in the same start
        // directory is told who holds the database and does not start, so neither overwrites
        // the other's work.
        const DatabaseLock lock(DatabasePath(startDirectory));
        const RegionalDates dates = RegionalDates::FromEnvironment(Today());
        State state;
        RunWithFeedback(nullptr, QStringLiteral("Wczytywanie bazy danych…"),
                        [&] { state = LoadStartState(startDirectory, dates); });
        TForm1 form(dialogs, dates, std::move(state), &Today);
        form.show();
        return QApplication::exec();
    } catch (const std::bad_alloc&) {
        dialogs.ErrorBox(QString::fromUtf8(kOutOfMemoryText));
        return 1;
    } catch (const std::exception& error) {
        dialogs.ErrorBox(QString::fromUtf8(error.what()));
        return 1;
    }
}

}  // namespace rach
