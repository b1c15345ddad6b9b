// Putting players right on MainPanel, and the way back from TourPanel.

#include <QDir>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "app/busy_feedback.h"
#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"
#include "base/text.h"
#include "editing/player_choice.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/site_folders.h"
#include "site/site_removal.h"

namespace rach {

namespace {

// The text a PlayerCB line shows, when it is not the player's name itself; the line's own text
// stays the exact name, since choosing the line puts it into the box.
constexpr int kShownRole = Qt::UserRole + 1;

// Only how a line of the list is drawn changes here, not the item behind it. The style option
// filled below is used both to paint a line and to measure it, so a longer label also gets the
// width it needs.
class PlayerEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call has to come first: it puts the item's own text into the option, and a label
    // set before it would be overwritten. A line without a label holds an invalid variant and
    // keeps that text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant shown = index.data(kShownRole);
        if (shown.isValid()) option->text = shown.toString();
    }
};

// "wyniki\" and "./wyniki" name the folder wyniki: shown so.
QString FolderText(const std::filesystem::path& folder) {
    // Works on the text alone, without touching the disk. "wyniki/" still ends in a separator
    // after normalising and so has an empty file name; its parent path is "wyniki". A bare root
    // has no file name either, but also no relative path, and is left as it is.
    std::filesystem::path shown = folder.lexically_normal();
    if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
    return QDir::toNativeSeparators(QString::fromStdString(PathText(shown)));
}

// The site root of directory when something is there; nothing for a directory text that names
// no folder inside the start directory (it never held a site).
std::optional<std::filesystem::path> ExistingSiteRoot(const std::string& startDirectory,
                                                      const std::string& directory) {
    // A FileError from either call counts as "no site here", so callers need only one check and no
    // handler of their own.
    try {
        if (!site::SiteRootExists(startDirectory, directory)) return std::nullopt;
        return site::SiteWriter(startDirectory, directory).root();
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// What a removal took away and what it left, for the player's name.
QString RemovalReport(const QString& name, const site::SiteRemoval& removal) {
    const site::SiteWriter::Removed& removed = removal.removed;
    const QString root = FolderText(removal.root);
    QString report =
        QStringLiteral("Usunięto rachowniki gracza %1 (plików: %2)").arg(name).arg(removed.files);
    if (removed.rootRemoved) {
        report += QStringLiteral(" wraz z folderem „%1”.").arg(root);
        QStringList above;
        // The folders listed after the root are the emptied ones above it, so the walk starts one
        // past the root: for a/b/wyniki, a/b, a it names a/b and a. When the root is not in the
        // list the walk starts at the end and names nothing.
        const auto rootAt = std::find(removed.folders.begin(), removed.folders.end(), removal.root);
        for (auto folder = rootAt + (rootAt != removed.folders.end() ? 1 : 0);
             folder != removed.folders.end(); ++folder)
            above.push_back(QStringLiteral("„%1”").arg(FolderText(*folder)));
        if (!above.isEmpty())
            report += QStringLiteral(" Usunięto też puste foldery, w których był: %1.")
                          .arg(above.join(QStringLiteral(", ")));
    } else {
        // Keeps the message short when many entries are left: with five entries all are named,
        // with seven the first five are followed by one "…".
        constexpr qsizetype kNamed = 5;
        QStringList left;
        for (const std::string& entry : removed.leftInRoot) {
            if (left.size() == kNamed) {
                left.push_back(QStringLiteral("…"));
                break;
            }
            left.push_back(QString::fromStdString(ShortForMessage(entry)));
        }
        report += QStringLiteral(". Folder „%1” został, bo są w nim inne pliki: %2.")
                      .arg(root, left.join(QStringLiteral(", ")));
    }
    // Holds for both outcomes above, so it is added after either of them.
    if (removal.keptForOthers > 0)
        report += QStringLiteral(
                      " Zostały pliki, które są też stronami rachowników innego gracza "
                      "(plików: %1).")
                      .arg(removal.keptForOthers);
    return report;
}

}  // namespace

// To be called once: connections to lambdas are not recognised as duplicates, so after a second
// call one click would run its handler twice.
void TForm1::ConnectPlayerEditing() {
    PlayerCB.setItemDelegate(new PlayerEntryDelegate(&PlayerCB));  // owned by PlayerCB
    connect(&PlayerModify, &QPushButton::clicked, this,
            [this] { Run(&TForm1::PlayerModifyClick); });
    connect(&PlayerDel, &QPushButton::clicked, this, [this] { Run(&TForm1::PlayerDelClick); });
    connect(&TourReturn, &QPushButton::clicked, this, [this] { Run(&TForm1::TourReturnClick); });
}

// Appends without clearing, so PlayerCB must be empty beforehand. Rows follow the order of
// state_.players, and the other methods rely on that: a row number is used directly as the
// player's position in the list.
void TForm1::FillPlayerList() {
    QStringList names;
    names.reserve(static_cast<qsizetype>(state_.players.size()));
    for (const Player_& player : state_.players) names.push_back(ToWidgetText(player.name));
    PlayerCB.addItems(names);
    // Adding lines to an empty box selects the first one; this takes the selection back, so that
    // no player counts as chosen until the user picks one.
    PlayerCB.setCurrentIndex(-1);
    PlayerCB.setEditText(QString());
    LabelPlayerEntries();
}

// Counts the names first, then labels by row. Two players called Jan with the directories a and b
// show as "Jan  [a]" and "Jan  [b]"; once one of them is removed or renamed, the next call clears
// the other's label. It must therefore run after every change to the list or to a name.
void TForm1::LabelPlayerEntries() {
    std::unordered_map<std::string_view, std::size_t> sameName;
    sameName.reserve(state_.players.size());
    // The keys are views into the players' own names, which stay unchanged while the map lives.
    for (const Player_& player : state_.players) ++sameName[player.name];
    int row = 0;
    for (const Player_& player : state_.players) {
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

// The chosen line tells which player is meant, the text in the boxes what it becomes. All checks
// come before the first change, so each early return leaves the records and the list as they were.
void TForm1::PlayerModifyClick() {
    const int index = PlayerCB.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= state_.players.size()) return;
    if (PlayerCB.currentText().isEmpty()) {
        Refuse(QStringLiteral("Proszę wypełnić wszystkie pola"), &PlayerCB);
        return;
    }
    if (Directory.text().isEmpty()) {
        Refuse(QStringLiteral("Proszę wypełnić wszystkie pola"), &Directory);
        return;
    }
    const std::optional<std::string> name = Typed(PlayerCB.currentText(), &PlayerCB);
    if (!name) return;
    const std::optional<std::string> directory = Typed(Directory.text(), &Directory);
    if (!directory) return;
    Player_& player = *std::next(state_.players.begin(), index);
    // Name and directory together must be unique; a shared name alone is allowed. The player
    // itself is skipped by address, so an unchanged pair gets as far as the next check instead of
    // being refused as a duplicate.
    for (const Player_& other : state_.players) {
        if (&other != &player && other.name == *name && other.directory == *directory) {
            Refuse(QStringLiteral("Jest już gracz „%1” z katalogiem „%2”.")
                       .arg(PlayerCB.currentText(), Directory.text()),
                   &Directory);
            return;
        }
    }
    if (*name == player.name && *directory == player.directory) {
        dialogs_.Message(QStringLiteral("Nic nie zmieniono: gracz %1 ma już ten katalog (%2).")
                             .arg(ToWidgetText(player.name), ToWidgetText(player.directory)),
                         QStringLiteral("Informacja"), MessageButtons::ok);
        return;
    }
    // Checked only for a new directory, so a player can be renamed whatever this check would say
    // of the directory it already has.
    if (*directory != player.directory && DirectoryRefused(*directory, &player)) return;
    QString changed;
    if (*name != player.name)
        changed += QStringLiteral("Gracz %1 nazywa się teraz %2.")
                       .arg(ToWidgetText(player.name), ToWidgetText(*name));
    // The message quotes the old directory and looks for the old site through it, so it has to be
    // put together before the player is changed.
    if (*directory != player.directory) {
        if (!changed.isEmpty()) changed += u' ';
        changed += QStringLiteral(
                       "Katalog na wyniki: „%2” zamiast „%1”; rachowniki powstaną "
                       "w nim przy najbliższym generowaniu.")
                       .arg(ToWidgetText(player.directory), ToWidgetText(*directory));
        // The old pages are not moved: the user is told where they are, to remove them.
        if (const auto old = ExistingSiteRoot(state_.startDirectory, player.directory)) {
            // Decides the advice given: a folder that is also another player's is not described as
            // one that can be removed.
            const Player_* other =
                site::PlayerWithSiteFolder(state_.players, player.directory, &player);
            changed += other != nullptr
                           ? QStringLiteral(
                                 " Dotychczasowe rachowniki zostają w folderze „%1”, "
                                 "który jest też folderem gracza %2.")
                                 .arg(FolderText(*old), ToWidgetText(other->name))
                           : QStringLiteral(
                                 " Dotychczasowe rachowniki zostają tam, gdzie były, "
                                 "w folderze „%1”; można go usunąć, gdy nie będzie już "
                                 "potrzebny.")
                                 .arg(FolderText(*old));
        }
    }
    // Needs the old pair as well as the new one, so it goes before the assignments below.
    MoveExtrasChoice(player.name, player.directory, *name, *directory);
    if (player.name != *name || player.directory != *directory) RecordsChanged();
    player.name = *name;
    player.directory = *directory;
    state_.siteGenerated = false;  // the change is not in stat.dat yet
    // Changing the text of the chosen line also rewrites the edit box, so what was typed is kept
    // and put back. The blocker stops handlers of PlayerCB's signals from taking this for a choice
    // by the user.
    const QString typed = PlayerCB.currentText();
    {
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.setItemText(index, ToWidgetText(player.name));
        PlayerCB.setEditText(typed);
    }
    // A new name can start or end a clash with other lines, so all of them are looked at again.
    LabelPlayerEntries();
    if (&player == state_.currentPlayer) TourPlayer.setText(ToWidgetText(player.name));
    dialogs_.Message(changed, QStringLiteral("Informacja"), MessageButtons::ok);
}

// Goes in a fixed order: both questions, removal from memory, saving, then the site's files. Until
// the questions are answered nothing has changed. Both default to "no", and a "no" to the second
// one still deletes the player but keeps the pages.
void TForm1::PlayerDelClick() {
    const int index = PlayerCB.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= state_.players.size()) return;
    const Players::iterator player = std::next(state_.players.begin(), index);
    if (dialogs_.Message(QStringLiteral("Czy na pewno usunąć gracza %1 (katalog %2) wraz ze "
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
    // Three outcomes: without a site, report and siteFolder both stay empty; a folder shared with
    // another player only gives a report; a folder of its own brings the question. From here on a
    // non-empty siteFolder means that the user agreed to remove the pages.
    if (const auto root = ExistingSiteRoot(state_.startDirectory, player->directory)) {
        const QString folder = FolderText(*root);
        if (const Player_* other =
                site::PlayerWithSiteFolder(state_.players, player->directory, &*player)) {
            report = QStringLiteral(
                         "Rachowniki w folderze „%1” zostają, bo to także folder "
                         "gracza %2 (katalog „%3”).")
                         .arg(folder, ToWidgetText(other->name), ToWidgetText(other->directory));
        } else {
            // A save writes every unsaved change, not only this one: the question says so.
            const QString saved =
                HasUnsavedChanges()
                    ? QStringLiteral(
                          "Usunięcie gracza i pozostałe niezapisane zmiany zostaną "
                          "od razu zapisane w stat.dat.")
                    : QStringLiteral("Usunięcie gracza zostanie od razu zapisane w stat.dat.");
            if (dialogs_.Message(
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
    const bool sitesCurrent = !siteFolder.isEmpty() && !GenerationBehind();
    // Both pointers lead to data that ends with this method, so they are cleared before the player
    // leaves the list.
    if (&*player == state_.currentPlayer) {
        state_.currentPlayer = nullptr;
        state_.currentTour = nullptr;
    }
    StoreExtrasChoice(player->name, player->directory, false);
    // Kept aside until its site is settled: the site's files are named from its records.
    Players removed;
    // Splicing moves the list node without copying it, so the iterator and the player's address
    // stay valid. The player is destroyed when this method returns.
    removed.splice(removed.end(), state_.players, player);
    RecordsChanged();
    state_.siteGenerated = false;
    {
        // Removing the chosen line makes the box select a neighbour, which would look like a
        // choice of another player. Signals are held back until the selection and the text are
        // empty.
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
        // When this fails, or the user cancels, the player is already gone from the window but the
        // pages stay. The note passed in tells the user so, and no further report follows.
        if (!SaveOrRefuse(QStringLiteral("Rachowniki gracza %1 zostają w folderze „%2”, bo jego "
                                         "usunięcie nie zostało zapisane w stat.dat.")
                              .arg(name, siteFolder)))
            return;
        // The player is in neither the list nor stat.dat by now, so an error here does not bring
        // it back; it only changes the report. The remaining players are passed along because
        // files that are also their pages are kept.
        try {
            report = RemovalReport(
                name, site::RemoveSite(state_.startDirectory, removed.front(), state_.players));
        } catch (const FileError& error) {
            caption = QStringLiteral("Błąd");
            report = QStringLiteral(
                         "Gracz %1 został usunięty, ale nie wszystkie jego "
                         "rachowniki udało się usunąć: %2")
                         .arg(name, QString::fromUtf8(error.what()));
        }
        // Marks the records without this player as generated, so GenerationBehind stays false
        // until they change again. sitesCurrent had to be worked out before RecordsChanged.
        if (sitesCurrent) RecordsGenerated();
    }
    // Empty when there was no site or the user chose to keep it; then no box appears.
    if (!report.isEmpty()) dialogs_.Message(report, caption, MessageButtons::ok);
}

// Clears busy_ on failure too and passes the exception on, since callers such as SaveOrRefuse tell
// the kinds of error apart. Calls must not be nested: the inner one would clear busy_ while the
// outer work still runs.
void TForm1::RunBusy(const QString& doing, const std::function<void()>& work) {
    busy_ = true;
    try {
        RunWithFeedback(this, doing, work);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TForm1::ShowCurrentPlayer() {
    const Player_* current = state_.currentPlayer;
    if (current == nullptr) return;
    int index = 0;
    // Compared by address, as two players may share a name. The count of players passed is the row
    // in PlayerCB.
    for (const Player_& player : state_.players) {
        if (&player == current) break;
        ++index;
    }
    {
        // The directory and the extras are filled in directly below, so no handler needs to react
        // to this selection.
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.setCurrentIndex(index);
        PlayerCB.setEditText(ToWidgetText(current->name));
    }
    Directory.setText(ToWidgetText(current->directory));
    ShowRememberedExtras(current->name, current->directory);
    UpdateSelectionButtons();
}

// Does nothing unless TourPanel is visible. MainPanel is filled in before it is shown, so it
// appears with the current player already selected.
void TForm1::TourReturnClick() {
    if (!TourPanel.isVisible()) return;
    TourPanel.hide();
    ShowCurrentPlayer();
    MainPanel.show();
}

}  // namespace rach
