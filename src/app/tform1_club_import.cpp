// "Wczytaj turniej dla wszystkich…" on MainPanel: a tournament listing's tournament for every
// player of the database whose section it holds, after a summary and a question.

#include <string>
#include <utility>

#include <QFileInfo>

#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"
#include "import/club_import.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

// Without a default label, compilers can warn about a status that has no text here. The empty
// string after the switch covers a value outside the enumeration.
QString StatusText(import::ClubImportStatus status) {
    switch (status) {
        case import::ClubImportStatus::add: return QStringLiteral("nowy turniej");
        case import::ClubImportStatus::replace: return QStringLiteral("partie zastąpione");
        case import::ClubImportStatus::exists:
            return QStringLiteral("ma już ten turniej, bez zmian");
        case import::ClubImportStatus::unreadable:
            return QStringLiteral("żadnego wiersza partii nie można odczytać");
    }
    return {};
}

QString Summary(const import::ClubImportPlan& plan) {
    QString text;
    for (const import::PlayerImport& entry : plan.players) {
        // The first arg fills %1 to %3 with texts in one pass; each later arg fills the lowest
        // marker left, so games lands in %4 and skippedLines in %5. Swapping those two calls would
        // swap the numbers.
        text += QStringLiteral("%1 (%2): %3, partii: %4, pominiętych wierszy: %5\n")
                    .arg(ToWidgetText(entry.player->name), ToWidgetText(entry.player->directory),
                         StatusText(entry.status))
                    .arg(entry.games)
                    .arg(entry.skippedLines);
    }
    for (const import::PlayerImport& entry : plan.players) {
        // Zero means that the player's section has no such line. The loop ends at the first
        // nonzero one, so the note appears once however many players have it.
        if (entry.unterminatedLine == 0) continue;
        text += QString::fromStdString(import::UnterminatedLineMessage(entry.unterminatedLine)) +
                QStringLiteral(".\n");
        break;
    }
    return text;
}

}  // namespace

// Run passes the handler through RunGuarded, so an exception that ClubImportClick does not catch
// ends in an error box.
void TForm1::ConnectClubImport() {
    connect(&ClubImport, &QPushButton::clicked, this, [this] { Run(&TForm1::ClubImportClick); });
}

// Asks for the file, then the tournament's name and date, then reads and plans, and asks once more
// before applying. The records stay as they are until ApplyClubImport, so each earlier return
// simply drops the plan.
void TForm1::ClubImportClick() {
    // A copy of the shared options, so the title and folder set here hold for this dialog only.
    OpenFileOptions options = LoadDialog;
    options.title = QStringLiteral("Wczytaj turniej dla wszystkich");
    options.directory = ImportFolder(options.directory);
    const std::optional<QString> fileName = dialogs_.OpenFile(options);
    if (!fileName) return;
    // Remembered as soon as a file is picked, even if the import is cancelled later.
    RememberImportFolder(QFileInfo(*fileName).absolutePath());
    TourAnswer initial{QString(), ToWidgetDate(today_()), QString()};
    std::optional<TourAnswer> answer;
    // A date that cannot be read is refused and asked again, the name kept.
    for (;;) {
        answer = dialogs_.AskTour({QStringLiteral("Turniej dla wszystkich"), initial, &dates_});
        // Leaves the loop on a cancel, where answer is empty, or once unreadDate is empty, meaning
        // the date was read.
        if (!answer || answer->unreadDate.isEmpty()) break;
        Refuse(UnreadDateText(answer->unreadDate));
        initial = TourAnswer{answer->name, answer->date, QString()};
    }
    if (!answer) return;
    if (answer->name.isEmpty()) {
        Refuse(QStringLiteral("Proszę podać nazwę turnieju"));
        return;
    }
    std::optional<std::string> name = Typed(answer->name);
    if (!name) return;

    import::ClubImportPlan plan;
    try {
        const DateTime date = FromWidgetDate(answer->date);
        RunBusy(QStringLiteral("Wczytywanie listy wyników…"), [&] {
            import::ListingSections sections = import::ReadAllListing(
                PathFromUtf8(fileName->toStdString()), import::PlayerNames(state_.players));
            // The converted name is moved away here, so the messages further down take the name
            // from answer instead.
            plan = import::PlanClubImport(state_.players, std::move(sections),
                                          import::MakeClubTour(std::move(*name), date), false);
        });
    } catch (const FileError&) {
        dialogs_.Message(QStringLiteral("Błąd otwarcia pliku."), QStringLiteral("Błąd"),
                         MessageButtons::ok);
        return;
    }
    // Comes before the Applicable check so that a file without any known player gets its own
    // message instead of an empty summary.
    if (!plan.AnySection()) {
        dialogs_.Message(QStringLiteral("W pliku nie ma partii żadnego gracza z bazy."),
                         QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    if (!plan.Applicable()) {
        // Nothing to do, or a section that cannot be read: the summary says which.
        dialogs_.Message(Summary(plan) + QStringLiteral("\nBaza pozostała bez zmian."),
                         QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    const QString tour =
        QStringLiteral("Turniej „%1”, %2\n\n")
            .arg(answer->name, ToWidgetText(dates_.LongDate(FromWidgetDate(answer->date))));
    if (dialogs_.Message(
            tour + Summary(plan) +
                QStringLiteral("\nCzy dodać turniej tym graczom (%1)?").arg(plan.Changing()),
            QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
            MessageAnswer::no) != MessageAnswer::yes)
        return;
    // Both totals are taken before ApplyClubImport receives the plan, so the closing message does
    // not depend on what that call does to it. Only added and replaced tournaments count: 7 new
    // games, 5 replaced and 9 in a tournament that already exists give 12.
    std::size_t games = 0;
    for (const import::PlayerImport& entry : plan.players)
        if (entry.status == import::ClubImportStatus::add ||
            entry.status == import::ClubImportStatus::replace)
            games += entry.games;
    const std::size_t changing = plan.Changing();
    import::ApplyClubImport(plan);
    // HasUnsavedChanges compares the records with stat.dat only once this count has moved, so
    // without the call closing could miss the imported games.
    RecordsChanged();
    // Saved with the next generation; closing before it asks.
    state_.siteGenerated = false;
    dialogs_.Message(QStringLiteral("Turniej „%1” wczytano dla graczy: %2, partii: %3. Zmiany są "
                                    "w pamięci: Ctrl+S zapisuje bazę, „Generuj rachowniki” "
                                    "tworzy strony gracza.")
                         .arg(answer->name)
                         .arg(changing)
                         .arg(games),
                     QStringLiteral("Informacja"), MessageButtons::ok);
}

}  // namespace rach
