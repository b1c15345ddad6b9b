#include "app/start_up.h"

#include <exception>
#include <new>

#include <QApplication>

#include "app/tform1.h"
#include "app/user_settings.h"
#include "base/text.h"
#include "model/database.h"
#include "platform/clock.h"
#include "platform/database_lock.h"
#include "platform/path_text.h"

namespace rach {

State LoadStartState(const std::string& startDirectory, const RegionalDates& dates) {
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, dates);
    return state;
}

int RunMainWindow(Dialogs& dialogs, const StartInputs& inputs) {
    try {
        std::optional<UsableStart> start = SettleStartDirectory(dialogs, inputs);
        if (!start) return 1;
        const RegionalDates dates = RegionalDates::FromEnvironment(Today());
        // The lock, held from before the load until the window closes or another folder is
        // chosen, keeps a second window in the same folder from overwriting this one's work.
        State state = LoadStartState(PathText(start->directory), dates);
        RememberStartDirectory(start->directory);
        TForm1 form(dialogs, dates, std::move(state), &Today, &Now);
        form.HoldLock(std::move(start->lock));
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
