// MainPanel's handlers: the player chosen or typed, players put right, "Wykresy i bilanse"
// remembered per player, and a listing's tournament for the whole club.

#include "app/main_panel.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <string_view>
#include <unordered_map>

#include "app/club_import_summary.h"
#include "app/date_box.h"
#include "app/listing_dialog.h"
#include "app/player_site_text.h"
#include "app/user_settings.h"
#include "app/widget_text.h"
#include "base/text.h"
#include "editing/player_choice.h"
#include "import/club_import.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/site_folders.h"
#include "site/site_removal.h"

namespace rach {

namespace {

// The text a PlayerCB line shows, when it is not the player's name itself; the line's own text
// stays the exact name, since choosing the line puts it into the box.
constexpr int kShownRole = Qt::UserRole + 1;

// Shows a player's line in the drop-down list with its directory when LabelPlayerEntries has
// stored such a text. Only the drawn text differs; the item keeps the bare name.
class PlayerEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant shown = index.data(kShownRole);
        // A line without a stored text yields an invalid value and keeps the text the base class
        // has just set.
        if (shown.isValid()) option->text = shown.toString();
    }
};

}  // namespace

// Connects the controls to their handlers through Run. The handlers rely on row n of PlayerCB
// being player n of the host's list, so whatever adds or removes a player must change both in the
// same place.
void MainPanel::Connect() {
    PlayerCB.setItemDelegate(new PlayerEntryDelegate(&PlayerCB));  // owned by PlayerCB
    // activated comes only from a choice by the user, so code that sets the index does not refill
    // the directory through this handler.
    connect(&PlayerCB, &QComboBox::activated, this, [this] { Run(&MainPanel::PlayerCBChange); });
    connect(&MakeStats, &QPushButton::clicked, this, [this] { Run(&MainPanel::MakeStatsClick); });
    connect(&Exit, &QPushButton::clicked, this, [this] { Run(&MainPanel::ExitClick); });
    connect(&PlayerModify, &QPushButton::clicked, this,
            [this] { Run(&MainPanel::PlayerModifyClick); });
    connect(&PlayerDel, &QPushButton::clicked, this, [this] { Run(&MainPanel::PlayerDelClick); });
    connect(&ClubImport, &QPushButton::clicked, this, [this] { Run(&MainPanel::ClubImportClick); });
    connect(&Directory, &QLineEdit::returnPressed, this,
            [this] { Run(&MainPanel::MakeStatsClick); });
    // The combo box hands an Enter its line did not take back to the line: taken here, once.
    PlayerCB.lineEdit()->installEventFilter(this);
    PlayerCB.installEventFilter(this);
    // Unlike activated, this signal also follows changes made by code, unless a QSignalBlocker
    // holds it back. ShowPlayer blocks it and therefore updates the buttons itself.
    connect(&PlayerCB, &QComboBox::currentIndexChanged, this, [this] { UpdateSelectionButtons(); });

    // "Wykresy i bilanse" follows the typed name and directory until the user sets it: a player
    // chosen before must not hand its choice to a new one.
    connect(&ExtrasBox, &QCheckBox::clicked, this, [this] { extrasSetByUser_ = true; });
    const auto follow = [this] {
        if (extrasSetByUser_) return;
        const std::optional<std::string> name = FromWidgetText(PlayerCB.currentText());
        const std::optional<std::string> directory = FromWidgetText(Directory.text());
        // Text that cannot be converted leaves the box as it is; nothing can be looked up for it,
        // and a half-typed name is no reason for a refusal.
        if (name && directory) ShowRememberedExtras(*name, *directory);
    };
    connect(&PlayerCB, &QComboBox::editTextChanged, this, follow);
    connect(&Directory, &QLineEdit::textChanged, this, follow);
    UpdateSelectionButtons();
}

void MainPanel::PlayerCBChange() {
    const int index = PlayerCB.currentIndex();
    // The index is -1 while no entry is chosen. The upper bound guards the step through the list
    // of players.
    if (index < 0 || static_cast<std::size_t>(index) >= host_.state().players.size()) return;
    const Player_& player = *std::next(host_.state().players.begin(), index);
    Directory.setText(ToWidgetText(player.directory));
    // Needed although setText has already triggered the follower: that one does nothing once the
    // user has set the box, while choosing a player has to show that player's own setting and
    // start following again.
    ShowRememberedExtras(player.name, player.directory);
}

// Opens the player with exactly this name and directory, or adds one first. The same name with
// another directory is therefore another player, not a change of the first; PlayerModifyClick
// makes such a change.
void MainPanel::MakeStatsClick() {
    if (PlayerCB.currentText().isEmpty() || Directory.text().isEmpty()) {
        host_.Refuse(
            QStringLiteral("Proszę wypełnić wszystkie pola"),
            PlayerCB.currentText().isEmpty() ? static_cast<QWidget*>(&PlayerCB) : &Directory);
        return;
    }
    const std::optional<std::string> name = host_.Typed(PlayerCB.currentText(), &PlayerCB);
    if (!name) return;
    const std::optional<std::string> directory = host_.Typed(Directory.text(), &Directory);
    if (!directory) return;

    // The directory is examined only when a new player would be created. A pair already in the
    // list opens without these checks.
    if (FindPlayer(host_.state().players, *name, *directory) == nullptr &&
        DirectoryRefused(*directory, nullptr))
        return;

    host_.SiteBehind();
    const ChosenPlayer chosen = FindOrAddPlayer(host_.state().players, *name, *directory);
    if (chosen.created) {
        host_.RecordsChanged();
        // Adding to the list must not change what the box shows or which entry is chosen.
        const QString typed = PlayerCB.currentText();
        const int index = PlayerCB.currentIndex();
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.addItem(ToWidgetText(chosen.player->name));
        PlayerCB.setCurrentIndex(index);
        // Setting the index of an editable combo box writes that entry's name into the line, so
        // the typed text is put back after it.
        PlayerCB.setEditText(typed);
    }
    // A player just added may share a name with an older one, and then both lines need their
    // directory shown.
    LabelPlayerEntries();
    RememberExtras(*chosen.player);
    host_.OpenPlayer(*chosen.player);
}

// Tells the first reason why the directory cannot be used and returns true, or returns false in
// silence. The name itself is tested first, then a folder shared with another player, then one
// site lying inside another. A player being modified is passed as except, so its own folder is no
// obstacle; a new player passes null.
bool MainPanel::DirectoryRefused(const std::string& directory, const Player_* except) {
    const QString typed = ToWidgetText(directory);
    if (const std::string problem = TypedDirectoryProblem(directory); !problem.empty()) {
        host_.Refuse(
            QStringLiteral("Katalogu „%1” nie można użyć: %2. Proszę podać inną nazwę katalogu.")
                .arg(typed, QString::fromUtf8(problem)),
            &Directory);
        return true;
    }
    // Both directories are quoted along with the other player's name, so the user can see which
    // entry the typed one collides with.
    if (const Player_* other = site::PlayerWithSiteFolder(host_.state().players, directory, except)) {
        host_.Refuse(
            QStringLiteral("Katalog „%1” to ten sam folder co katalog „%2” gracza %3: "
                           "rachowniki jednego zastąpiłyby rachowniki drugiego. Proszę podać "
                           "inny katalog.")
                .arg(typed, ToWidgetText(other->directory), ToWidgetText(other->name)),
            &Directory);
        return true;
    }
    // A null other means that no sites meet; otherwise how tells which of the two lies inside the
    // other and selects the sentence.
    if (const site::SiteMeeting meeting =
            site::SiteMeetingFor(host_.state().players, directory, except);
        meeting.other != nullptr) {
        host_.Refuse(NestedSitesText(typed, *meeting.other, meeting.how) +
                         QStringLiteral(" Proszę podać inny katalog."),
                     &Directory);
        return true;
    }
    return false;
}

// Both sentences number their places alike, %1 for the directory asked about and %2 and %3 for the
// other player's name and directory, so one arg call serves either.
QString NestedSitesText(const QString& directory, const Player_& other, site::SitesMeet how) {
    return (how == site::SitesMeet::insideOther
                ? QStringLiteral("Katalog „%1” leży w folderach rachowników gracza %2 (katalog "
                                 "„%3”): strony jednego zastąpiłyby strony drugiego.")
                : QStringLiteral("W folderach rachowników z katalogu „%1” leżą rachowniki gracza "
                                 "%2 (katalog „%3”): strony jednego zastąpiłyby strony drugiego."))
        .arg(directory, ToWidgetText(other.name), ToWidgetText(other.directory));
}

// close() sends the window a close event, which can still be refused, instead of ending the
// application outright.
void MainPanel::ExitClick() { window()->close(); }

// Fills the box anew in the order of the host's list, which ties each row to its player. It ends
// with nothing chosen and both fields empty.
void MainPanel::ShowPlayers() {
    {
        // Without the blocker each step would report a new index or text and run the handlers on a
        // half-filled box.
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.clear();
        QStringList names;
        names.reserve(static_cast<qsizetype>(host_.state().players.size()));
        for (const Player_& player : host_.state().players)
            names.push_back(ToWidgetText(player.name));
        PlayerCB.addItems(names);
        PlayerCB.setCurrentIndex(-1);
        PlayerCB.setEditText(QString());
        LabelPlayerEntries();
    }
    Directory.clear();
    // Set after the directory is cleared, because that change can run the follower from Connect,
    // which may set the box as well.
    ExtrasBox.setChecked(false);
}

// Adds the directory to lines whose name occurs more than once: two players of one name with
// directories a and b show as "name  [a]" and "name  [b]". It has to run after every change of the
// list or of a name, since one player's change can alter another's line.
void MainPanel::LabelPlayerEntries() {
    // The keys are views into the players' own names, so no player may be renamed or removed while
    // the map is in use.
    std::unordered_map<std::string_view, std::size_t> sameName;
    sameName.reserve(host_.state().players.size());
    for (const Player_& player : host_.state().players) ++sameName[player.name];
    int row = 0;
    for (const Player_& player : host_.state().players) {
        // The rows are matched by position alone; if the box has fewer lines than there are
        // players, the rest are left out.
        if (row >= PlayerCB.count()) break;
        const bool shared = sameName[player.name] > 1;
        // Most lines show the bare name and keep it: no change, no signal.
        if (shared || PlayerCB.itemData(row, kShownRole).isValid())
            PlayerCB.setItemData(row,
                                 shared
                                     ? QVariant(ToWidgetText(player.name) + QStringLiteral("  [") +
                                                ToWidgetText(player.directory) + u']')
                                     : QVariant(),
                                 kShownRole);
        ++row;
    }
}

// Gives the chosen player the typed name and directory. Typing in the box changes its text but not
// its index, so the index still tells which player is meant. All checks and the whole report come
// before the first change, because both need the old values.
void MainPanel::PlayerModifyClick() {
    const int index = PlayerCB.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= host_.state().players.size()) return;
    if (PlayerCB.currentText().isEmpty()) {
        host_.Refuse(QStringLiteral("Proszę wypełnić wszystkie pola"), &PlayerCB);
        return;
    }
    if (Directory.text().isEmpty()) {
        host_.Refuse(QStringLiteral("Proszę wypełnić wszystkie pola"), &Directory);
        return;
    }
    const std::optional<std::string> name = host_.Typed(PlayerCB.currentText(), &PlayerCB);
    if (!name) return;
    const std::optional<std::string> directory = host_.Typed(Directory.text(), &Directory);
    if (!directory) return;
    Player_& player = *std::next(host_.state().players.begin(), index);
    // Compared by address, so the player does not collide with itself. A name alone may repeat;
    // only the pair of name and directory has to be unique, as MakeStatsClick finds players by it.
    for (const Player_& other : host_.state().players) {
        if (&other != &player && other.name == *name && other.directory == *directory) {
            host_.Refuse(QStringLiteral("Jest już gracz „%1” z katalogiem „%2”.")
                             .arg(PlayerCB.currentText(), Directory.text()),
                         &Directory);
            return;
        }
    }
    if (*name == player.name && *directory == player.directory) {
        host_.dialogs().Message(
            QStringLiteral("Nic nie zmieniono: gracz %1 ma już ten katalog (%2).")
                .arg(ToWidgetText(player.name), ToWidgetText(player.directory)),
            QStringLiteral("Informacja"), MessageButtons::ok);
        return;
    }
    // A mere change of name skips the directory checks, since the folder stays the one already in
    // use.
    if (*directory != player.directory && DirectoryRefused(*directory, &player)) return;
    QString changed;
    if (*name != player.name)
        changed += QStringLiteral("Gracz %1 nazywa się teraz %2.")
                       .arg(ToWidgetText(player.name), ToWidgetText(*name));
    if (*directory != player.directory) {
        if (!changed.isEmpty()) changed += u' ';
        changed += QStringLiteral(
                       "Katalog na wyniki: „%2” zamiast „%1”; rachowniki powstaną "
                       "w nim przy najbliższym generowaniu.")
                       .arg(ToWidgetText(player.directory), ToWidgetText(*directory));
        // The old pages are not moved: the user is told where they are, to remove them.
        if (const auto old = ExistingSiteRoot(host_.state().startDirectory, player.directory)) {
            // The old folder may serve another player too. In that case the message says whose it
            // is and does not suggest removing it.
            const Player_* other =
                site::PlayerWithSiteFolder(host_.state().players, player.directory, &player);
            changed += other != nullptr
                           ? QStringLiteral(
                                 " Dotychczasowe rachowniki zostają w folderze „%1”, "
                                 "który jest też folderem gracza %2.")
                                 .arg(SiteFolderText(*old), ToWidgetText(other->name))
                           : QStringLiteral(
                                 " Dotychczasowe rachowniki zostają tam, gdzie były, "
                                 "w folderze „%1”; można go usunąć, gdy nie będzie już "
                                 "potrzebny.")
                                 .arg(SiteFolderText(*old));
        }
    }
    // The setting is kept under name and directory, so it is moved while the player still holds
    // the old pair; after the assignments below the old key would be lost.
    MoveExtrasChoice(player.name, player.directory, *name, *directory);
    if (player.name != *name || player.directory != *directory) host_.RecordsChanged();
    player.name = *name;
    player.directory = *directory;
    host_.SiteBehind();  // the change is not in stat.dat yet
    const QString typed = PlayerCB.currentText();
    {
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.setItemText(index, ToWidgetText(player.name));
        // Changing the text of the current item can change the line as well, so what the user
        // typed is restored.
        PlayerCB.setEditText(typed);
    }
    LabelPlayerEntries();
    host_.dialogs().Message(changed, QStringLiteral("Informacja"), MessageButtons::ok);
}

// Deletes the chosen player and, if the user agrees, the site as well. Both questions are put
// before anything changes. Then the player leaves the list and the box, the records are saved, and
// the site's files go last. Without a site to remove, nothing is saved here and the deletion waits
// for the next save.
void MainPanel::PlayerDelClick() {
    const int index = PlayerCB.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= host_.state().players.size()) return;
    const Players::iterator player = std::next(host_.state().players.begin(), index);
    if (host_.dialogs().Message(
            QStringLiteral("Czy na pewno usunąć gracza %1 (katalog %2) wraz ze "
                           "wszystkimi turniejami?")
                .arg(ToWidgetText(player->name), ToWidgetText(player->directory)),
            QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
            MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    const QString name = ToWidgetText(player->name);
    QString report;
    QString caption = QStringLiteral("Informacja");
    QString siteFolder;  // the site to remove once the deletion is in stat.dat
    if (const auto root = ExistingSiteRoot(host_.state().startDirectory, player->directory)) {
        const QString folder = SiteFolderText(*root);
        // With a folder shared by another player no second question is asked: the site stays, and
        // the report says why.
        if (const Player_* other =
                site::PlayerWithSiteFolder(host_.state().players, player->directory, &*player)) {
            report = QStringLiteral(
                         "Rachowniki w folderze „%1” zostają, bo to także folder "
                         "gracza %2 (katalog „%3”).")
                         .arg(folder, ToWidgetText(other->name), ToWidgetText(other->directory));
        } else {
            // A save writes every unsaved change, not only this one: the question says so.
            const QString saved =
                host_.HasUnsavedChanges()
                    ? QStringLiteral(
                          "Usunięcie gracza i pozostałe niezapisane zmiany zostaną "
                          "od razu zapisane w stat.dat.")
                    : QStringLiteral("Usunięcie gracza zostanie od razu zapisane w stat.dat.");
            if (host_.dialogs().Message(
                    QStringLiteral("Czy usunąć także rachowniki gracza %1 z folderu „%2”? "
                                   "Usunięte zostaną tylko pliki, które utworzył program; "
                                   "inne pliki i foldery zostaną. %3")
                        .arg(name, folder, saved),
                    QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                    MessageAnswer::no) == MessageAnswer::yes)
                siteFolder = folder;
        }
    }
    // The sites were up to date: a player removed with its site leaves nothing to generate.
    const bool sitesCurrent = !siteFolder.isEmpty() && !host_.GenerationBehind();
    // Told while the player is still in the list, so the host can let go of it before it is moved
    // out.
    host_.ForgetPlayer(*player);
    StoreExtrasChoice(player->name, player->directory, false);
    // Kept aside until its site is settled: the site's files are named from its records.
    Players removed;
    // splice moves the list node itself, so the record is not copied and a reference to it stays
    // valid. From here the host's list no longer contains the player, which the save and the
    // removal of the site both rely on.
    removed.splice(removed.end(), host_.state().players, player);
    host_.RecordsChanged();
    host_.SiteBehind();
    {
        // The row goes in silence, and the index is reset so that the neighbouring player does not
        // appear to be chosen.
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.removeItem(index);
        PlayerCB.setCurrentIndex(-1);
        PlayerCB.setEditText(QString());
    }
    Directory.clear();
    LabelPlayerEntries();
    PlayerCB.setFocus();
    // The site goes only once stat.dat no longer holds the player: never the one without the
    // other.
    if (!siteFolder.isEmpty()) {
        // After a failed save the player remains deleted in memory, but the files stay, since
        // stat.dat may still list their owner.
        if (!host_.SaveOrRefuse(
                QStringLiteral("Rachowniki gracza %1 zostają w folderze „%2”, bo jego "
                               "usunięcie nie zostało zapisane w stat.dat.")
                    .arg(name, siteFolder)))
            return;
        try {
            // The remaining players are handed over along with the removed one, so the removal can
            // take account of the sites that stay.
            report = RemovalReport(name, site::RemoveSite(host_.state().startDirectory,
                                                          removed.front(), host_.state().players));
        } catch (const FileError& error) {
            caption = QStringLiteral("Błąd");
            report = QStringLiteral(
                         "Gracz %1 został usunięty, ale nie wszystkie jego "
                         "rachowniki udało się usunąć: %2")
                         .arg(name, QString::fromUtf8(error.what()));
        }
        // Takes back the mark set by SiteBehind above, but only if nothing was waiting before.
        // With earlier changes still to be generated the mark has to stay.
        if (sitesCurrent) host_.RecordsGenerated();
    }
    // The report is empty when there was no site or the user chose to keep it; the deletion itself
    // needs no message.
    if (!report.isEmpty()) host_.dialogs().Message(report, caption, MessageButtons::ok);
}

// Shows a player as chosen without running the handlers of the box. The argument has to be an
// element of the host's list, not a copy, because the row is found by address; a search by name
// could stop at a namesake.
void MainPanel::ShowPlayer(const Player_& player) {
    const Player_* current = &player;
    int index = 0;
    for (const Player_& each : host_.state().players) {
        if (&each == current) break;
        ++index;
    }
    {
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.setCurrentIndex(index);
        PlayerCB.setEditText(ToWidgetText(current->name));
    }
    Directory.setText(ToWidgetText(current->directory));
    ShowRememberedExtras(current->name, current->directory);
    UpdateSelectionButtons();
}

// Clearing the flag lets the box follow the typed name and directory again until the user next
// clicks it.
void MainPanel::ShowRememberedExtras(const std::string& name, const std::string& directory) {
    ExtrasBox.setChecked(rach::ExtrasChosen(name, directory));
    extrasSetByUser_ = false;
}

// Keeps the tick in extras_ and stores it for the player. When it cannot be stored the user is
// told, yet the caller goes on, with extras_ holding the choice.
void MainPanel::RememberExtras(const Player_& player) {
    extras_ = ExtrasBox.isChecked();
    const QString unwritten = StoreExtrasChoice(player.name, player.directory, extras_);
    if (!unwritten.isEmpty())
        host_.Refuse(QStringLiteral("Nie udało się zapamiętać ustawienia „Wykresy i bilanse” w %1; "
                                    "rachowniki zostaną utworzone zgodnie z polem wyboru.")
                         .arg(unwritten));
}

// Adds one tournament to all players of the database who appear in a listing. It asks for the
// file, then for the name and date, reads the file into a plan and shows its summary. The records
// change only in ApplyClubImport, after an explicit yes, so leaving earlier costs nothing.
void MainPanel::ClubImportClick() {
    const std::optional<QString> fileName = host_.dialogs().OpenFile(ListingDialog(
        QStringLiteral("Wczytaj turniej dla wszystkich"), host_.state().startDirectory));
    if (!fileName) return;
    RememberImportFolder(QFileInfo(*fileName).absolutePath());
    TourAnswer initial{QString(), ToWidgetDate(host_.Today()), QString()};
    std::optional<TourAnswer> answer;
    // A date that cannot be read is refused and asked again, the name kept.
    for (;;) {
        answer = host_.dialogs().AskTour(
            {QStringLiteral("Turniej dla wszystkich"), initial, &host_.dates()});
        // Ends on a cancelled dialog or on a date that could be read; the two are told apart after
        // the loop.
        if (!answer || answer->unreadDate.isEmpty()) break;
        host_.Refuse(UnreadDateText(answer->unreadDate));
        initial = TourAnswer{answer->name, answer->date, QString()};
    }
    if (!answer) return;
    if (answer->name.isEmpty()) {
        host_.Refuse(QStringLiteral("Proszę podać nazwę turnieju"));
        return;
    }
    std::optional<std::string> name = host_.Typed(answer->name);
    if (!name) return;

    import::ClubImportPlan plan;
    try {
        const DateTime date = FromWidgetDate(answer->date);
        // The lambda fills plan and moves name out by reference, so the work has to be finished
        // when RunBusy returns. Afterwards name is spent, and the messages below use answer->name
        // instead.
        host_.RunBusy(QStringLiteral("Wczytywanie listy wyników…"), [&] {
            import::ListingSections sections = import::ReadAllListing(
                PathFromUtf8(fileName->toStdString()), import::PlayerNames(host_.state().players));
            plan = import::PlanClubImport(host_.state().players, std::move(sections),
                                          import::MakeClubTour(std::move(*name), date), false);
        });
    } catch (const FileError&) {
        host_.dialogs().Message(QStringLiteral("Błąd otwarcia pliku."), QStringLiteral("Błąd"),
                                MessageButtons::ok);
        return;
    }
    if (!plan.AnySection()) {
        // The plan covers only players of the database, so an empty one has two causes: a listing
        // of strangers, or a file that is no listing. NotAListingText reads the file once more to
        // tell them apart.
        const QString notAListing = NotAListingText(*fileName);
        host_.dialogs().Message(notAListing.isEmpty()
                                    ? QStringLiteral("W pliku nie ma partii żadnego gracza z bazy.")
                                    : notAListing + QStringLiteral(" Baza pozostała bez zmian."),
                                QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    if (!plan.Applicable()) {
        // Nothing to do, or a section that cannot be read: the summary says which.
        host_.dialogs().Message(
            ClubImportSummary(plan) + QStringLiteral("\nBaza pozostała bez zmian."),
            QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    const QString tour =
        QStringLiteral("Turniej „%1”, %2\n\n")
            .arg(answer->name, ToWidgetText(host_.dates().LongDate(FromWidgetDate(answer->date))));
    if (host_.dialogs().Message(
            tour + ClubImportSummary(plan) +
                QStringLiteral("\nCzy dodać turniej tym graczom (%1)?").arg(plan.Changing()),
            QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
            MessageAnswer::no) != MessageAnswer::yes)
        return;
    // Taken from the plan before it is applied, so the closing message does not depend on what
    // applying leaves in it. Only added and replaced tournaments count; the games of the other
    // entries do not enter the records.
    std::size_t games = 0;
    for (const import::PlayerImport& entry : plan.players)
        if (entry.status == import::ClubImportStatus::add ||
            entry.status == import::ClubImportStatus::replace)
            games += entry.games;
    const std::size_t changing = plan.Changing();
    import::ApplyClubImport(plan);
    host_.RecordsChanged();
    // Saved with the next generation; closing before it asks.
    host_.SiteBehind();
    host_.dialogs().Message(
        QStringLiteral("Turniej „%1” wczytano dla graczy: %2, partii: %3. Zmiany są "
                       "w pamięci: Ctrl+S zapisuje bazę, „Generuj rachowniki” "
                       "tworzy strony gracza.")
            .arg(answer->name)
            .arg(changing)
            .arg(games),
        QStringLiteral("Informacja"), MessageButtons::ok);
}

}  // namespace rach
