/*
 * Runs the program from the choice of a data folder to the end of the message loop. RunMainWindow
 * settles the folder and its lock, has LoadOrRestore read the database, offers recovery and then
 * moves both the state and the lock into the window. LoadOrRestore repeats LoadStartState until a
 * load succeeds, the user ends the start or an error leaves it, and it uses ChooseCopy when a
 * damaged file can be replaced by a copy. An empty optional means that the user ended the start,
 * while failures travel as exceptions that RunMainWindow turns into an error box and status 1.
 */
#include "app/start_up.h"

#include <exception>
#include <new>

#include <QApplication>

#include "app/busy_feedback.h"
#include "app/date_order_question.h"
#include "app/recovery_offer.h"
#include "app/tform1.h"
#include "app/user_settings.h"
#include "base/text.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/clock.h"
#include "platform/database_lock.h"
#include "platform/path_text.h"

namespace rach {

// LoadDatabase is given the folder only through the state, so startDirectory has to be set before
// the call.
State LoadStartState(const std::filesystem::path& startDirectory, const RegionalDates& dates,
                     std::optional<DateOrder> dateOrder) {
    State state;
    state.startDirectory = startDirectory;
    LoadDatabase(state, dates, dateOrder);
    return state;
}

// Row numbers in the dialog are indexes into copies, so the lines keep its order and leave nothing
// out. With three copies, row 2 gives 2, while row 3 or a negative row gives nothing.
std::optional<std::size_t> ChooseCopy(Dialogs& dialogs, const std::vector<DatabaseCopy>& copies,
                                      const RegionalDates& dates) {
    QStringList lines;
    for (const DatabaseCopy& copy : copies)
        lines.push_back(QString::fromStdString(CopyDescription(copy, dates)));
    const std::optional<int> index = dialogs.ChooseFromList(
        QStringLiteral("Przywróć wcześniejszą wersję"),
        QStringLiteral("Wersje pliku stat.dat zachowane przy zapisach (najnowsza u góry):"), lines);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= copies.size())
        return std::nullopt;
    return static_cast<std::size_t>(*index);
}

std::optional<State> LoadOrRestore(Dialogs& dialogs, const std::filesystem::path& startDirectory,
                                   const RegionalDates& dates, const LocalTime& now) {
    for (;;) {
        try {
            return LoadAskingDateOrder(
                dialogs, QStringLiteral("Zakończ"), [&](std::optional<DateOrder> order) {
                    State state;
                    RunWithFeedback(nullptr, QStringLiteral("Wczytywanie bazy danych…"),
                                    [&] { state = LoadStartState(startDirectory, dates, order); });
                    return state;
                });
        } catch (const DatabaseError& damage) {
            std::vector<DatabaseCopy> copies = ListCopies(startDirectory, dates);
            // Unreadable copies go before the list is shown, and the same shortened vector is
            // indexed below, so the chosen row still names the right copy.
            std::erase_if(copies, [](const DatabaseCopy& copy) { return !copy.readable; });
            // With nothing to restore, the original DatabaseError goes on to the caller.
            if (copies.empty()) throw;
            const int choice = dialogs.Choose(
                {WithFullStop(QString::fromUtf8(damage.what())),
                 QStringLiteral("Rachowniki"),
                 QStringLiteral("W folderze kopie są wcześniejsze wersje tego pliku. Przywróć "
                                "jedną z nich (uszkodzony plik zostanie zachowany jako kopia) "
                                "albo zakończ program i popraw plik."),
                 {QStringLiteral("Przywróć wcześniejszą wersję…"), QStringLiteral("Zakończ")},
                 1});
            if (choice != 0) return std::nullopt;
            const std::optional<std::size_t> index = ChooseCopy(dialogs, copies, dates);
            // Backing out of the list loads the file again, which brings the damage box back if
            // the file is still damaged.
            if (!index) continue;
            RestoreCopy(startDirectory, copies[*index].path, dates, now);
        }
    }
}

int RunMainWindow(Dialogs& dialogs, const StartInputs& inputs) {
    try {
        std::optional<UsableStart> start = SettleStartDirectory(dialogs, inputs);
        if (!start) return 1;
        const RegionalDates dates = RegionalDates::FromEnvironment(Today());
        // The lock, held from before the load until the window closes or another folder is
        // chosen, keeps a second window in the same folder from overwriting this one's work.
        std::optional<State> state = LoadOrRestore(dialogs, start->directory, dates, Now());
        if (!state) return 1;
        // Recovery works on the state before it is moved into the window; the result is kept until
        // the window exists, because its constructor marks the records as saved and generated.
        const bool recovered = OfferRecovery(dialogs, *state, dates, Now());
        // Reached only after a successful load, so a folder whose start failed or was ended is not
        // remembered here.
        RememberStartDirectory(start->directory);
        TForm1 form(dialogs, dates, std::move(*state), &Today, &Now);
        form.HoldLock(std::move(start->lock));
        if (recovered) form.TakeRecoveredChanges();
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
