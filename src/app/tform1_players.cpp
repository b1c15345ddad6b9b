// Putting players right on MainPanel, and the way back from TourPanel.

#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <string_view>
#include <unordered_map>

#include "app/busy_feedback.h"
#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"

namespace rach {

namespace {

// The text a PlayerCB line shows, when it is not the player's name itself; the line's own text
// stays the exact name, since choosing the line puts it into the box.
constexpr int kShownRole = Qt::UserRole + 1;

class PlayerEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant shown = index.data(kShownRole);
        if (shown.isValid()) option->text = shown.toString();
    }
};

}  // namespace

void TForm1::ConnectPlayerEditing() {
    PlayerCB.setItemDelegate(new PlayerEntryDelegate(&PlayerCB));  // owned by PlayerCB
    connect(&PlayerModify, &QPushButton::clicked, this,
            [this] { Run(&TForm1::PlayerModifyClick); });
    connect(&PlayerDel, &QPushButton::clicked, this, [this] { Run(&TForm1::PlayerDelClick); });
    connect(&TourReturn, &QPushButton::clicked, this, [this] { Run(&TForm1::TourReturnClick); });
}

void TForm1::FillPlayerList() {
    QStringList names;
    names.reserve(static_cast<qsizetype>(state_.players.size()));
    for (const Player_& player : state_.players) names.push_back(ToWidgetText(player.name));
    PlayerCB.addItems(names);
    PlayerCB.setCurrentIndex(-1);
    PlayerCB.setEditText(QString());
    LabelPlayerEntries();
}

void TForm1::LabelPlayerEntries() {
    std::unordered_map<std::string_view, std::size_t> sameName;
    sameName.reserve(state_.players.size());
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
    if (*directory != player.directory && DirectoryRefused(*directory, &player)) return;
    QString changed;
    if (*name != player.name)
        changed += QStringLiteral("Gracz %1 nazywa się teraz %2.")
                       .arg(ToWidgetText(player.name), ToWidgetText(*name));
    if (*directory != player.directory) {
        if (!changed.isEmpty()) changed += u' ';
        changed += QStringLiteral(
                       "Katalog na wyniki: „%2” zamiast „%1”; rachowniki powstaną "
                       "w nim przy najbliższym generowaniu, a strony w „%1” zostają, "
                       "jak były.")
                       .arg(ToWidgetText(player.directory), ToWidgetText(*directory));
    }
    MoveExtrasChoice(player.name, player.directory, *name, *directory);
    if (player.name != *name || player.directory != *directory) RecordsChanged();
    player.name = *name;
    player.directory = *directory;
    state_.siteGenerated = false;  // the change is not in stat.dat yet
    const QString typed = PlayerCB.currentText();
    {
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.setItemText(index, ToWidgetText(player.name));
        PlayerCB.setEditText(typed);
    }
    LabelPlayerEntries();
    if (&player == state_.currentPlayer) TourPlayer.setText(ToWidgetText(player.name));
    dialogs_.Message(changed, QStringLiteral("Informacja"), MessageButtons::ok);
}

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
    if (&*player == state_.currentPlayer) {
        state_.currentPlayer = nullptr;
        state_.currentTour = nullptr;
    }
    StoreExtrasChoice(player->name, player->directory, false);
    state_.players.erase(player);
    RecordsChanged();
    state_.siteGenerated = false;
    {
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.removeItem(index);
        PlayerCB.setCurrentIndex(-1);
        PlayerCB.setEditText(QString());
    }
    Directory.clear();
    LabelPlayerEntries();
    PlayerCB.setFocus();
}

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
    for (const Player_& player : state_.players) {
        if (&player == current) break;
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

void TForm1::TourReturnClick() {
    if (!TourPanel.isVisible()) return;
    TourPanel.hide();
    ShowCurrentPlayer();
    MainPanel.show();
}

}  // namespace rach
