/*
 * Decides what becomes of changes left over from a run that ended before saving them, and puts
 * them into state if they are to come back. No recovery file means no question, and one with a
 * problem is only reported, after an attempt to keep it as a copy. Otherwise the user chooses, and
 * a choice to drop that cannot first make its copy ends as a restore. The result tells the caller
 * whether state now holds unsaved records.
 */
#include "app/recovery_offer.h"

#include <optional>
#include <string>

#include "model/database_copies.h"
#include "model/database_recovery.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

QString Counts(const DatabaseCounts& counts) {
    return QString::fromStdString(CountsDescription(counts.players, counts.tours, counts.games));
}

// Moves the players out of found, so whatever a box shows of it has to be read before this call.
void TakeRecords(State& state, FoundRecovery& found) {
    // stat.dat's stamp and date format stay: the next save replaces stat.dat as any save does.
    state.players = std::move(found.players);
}

}  // namespace

bool OfferRecovery(Dialogs& dialogs, State& state, const RegionalDates& dates,
                   const LocalTime& now) {
    std::optional<FoundRecovery> found;
    try {
        found = FindRecovery(state, dates);
    } catch (const FileError& error) {
        // Only a leftover or a file equal to stat.dat failed to go: nothing is lost.
        qWarning("%s", error.what());
        return false;
    }
    if (!found) return false;
    const QString file = QString::fromStdString(PathForMessage(found->path));
    // A file with a problem has no records to offer, so this branch asks nothing and returns false
    // without taking any.
    if (!found->problem.empty()) {
        const QString problem = WithFullStop(QString::fromStdString(found->problem));
        // Kept where the next unsaved change cannot overwrite it.
        QString kept;
        // Three outcomes: a copy made, a failure with its reason, or false without an exception,
        // which leaves kept empty for the sentence below.
        try {
            if (KeepRecoveryAsCopy(state.startDirectory, now))
                kept = QStringLiteral(
                    " Plik zachowano w folderze kopie jako najnowszą wersję "
                    "(lista „Przywróć wcześniejszą wersję…” pokazuje ją jako "
                    "nieczytelną); można go stamtąd wziąć do naprawy.");
        } catch (const FileError& error) {
            kept = QStringLiteral(
                       " Nie udało się go zachować w folderze kopie: %1 Program "
                       "zastąpi go nowymi niezapisanymi zmianami; aby go zachować, "
                       "przenieś go w inne miejsce.")
                       .arg(WithFullStop(QString::fromUtf8(error.what())));
        }
        if (kept.isEmpty()) kept = QStringLiteral(" Program go nie zmienia.");
        // One arg call with all three texts fills the places in a single pass, so a %1 or %2
        // inside a path or an error text is not taken for a place.
        dialogs.Message(QStringLiteral("Niezapisanych zmian z pliku %1 nie można przywrócić: %2%3")
                            .arg(file, problem, kept),
                        QStringLiteral("Rachowniki"), MessageButtons::ok);
        return false;
    }
    // Without a time, when is empty and the sentence simply goes on to the counts.
    const QString when = found->time ? QStringLiteral(" z %1").arg(QString::fromStdString(
                                           MomentDescription(*found->time, dates)))
                                     : QString();
    // The values are the positions of the buttons below, 0 and 1, and restore is also the default:
    // reorder them together.
    enum { restore, drop };
    const int choice = dialogs.Choose(
        {QStringLiteral("Poprzednio program zakończył się, zanim zapisano zmiany. Niezapisane "
                        "zmiany%1 (%2; w stat.dat: %3) można przywrócić.")
             .arg(when, Counts(found->counts), Counts(found->databaseCounts)),
         QStringLiteral("Rachowniki"),
         QStringLiteral("„Przywróć zmiany” pokazuje je w oknie jako niezapisane; stat.dat "
                        "zmieni się dopiero przy zapisie. „Odrzuć zmiany” zostawia stat.dat, a "
                        "odrzucone zmiany zachowuje w folderze kopie, skąd przywraca je "
                        "„Przywróć wcześniejszą wersję…”."),
         {QStringLiteral("Przywróć zmiany"), QStringLiteral("Odrzuć zmiany")},
         restore});
    // A box closed without a choice drops nothing.
    if (choice != drop) {
        TakeRecords(state, *found);
        return true;
    }
    // The copy has to succeed before the changes are let go; on failure they go into state, where
    // the user can still save them.
    try {
        KeepRecoveryAsCopy(state.startDirectory, now);
    } catch (const FileError& error) {
        dialogs.Message(QStringLiteral("Nie udało się zachować odrzuconych zmian w folderze "
                                       "kopie: %1 Okno pokazuje je więc jako niezapisane "
                                       "zmiany; zapisz je albo zamknij okno bez zapisywania.")
                            .arg(WithFullStop(QString::fromUtf8(error.what()))),
                        QStringLiteral("Błąd"), MessageButtons::ok);
        TakeRecords(state, *found);
        return true;
    }
    return false;
}

}  // namespace rach
