// TourPanel: the tournaments of the chosen player.

#include <memory>

#include "app/tform1.h"
#include "app/widget_text.h"
#include "editing/tour_list.h"

namespace rach {

namespace {

const QString kNoTourName = QStringLiteral("Proszę podać nazwę turnieju");

}  // namespace

QString UnreadDateText(const QString& typed) {
    return QStringLiteral(
               "Nie można odczytać daty „%1”: takiego dnia nie ma albo data ma "
               "nieznaną postać. Proszę podać prawidłową datę.")
        .arg(typed);
}

// Returns true when the date was refused and the caller must stop. Callers read TourDate.date()
// only after this, since finishing the typing can still change it.
bool TForm1::TourDateRefused() {
    // What is typed becomes the date first: an access key presses the button with the cursor
    // still in the box.
    TourDate.FinishTyping();
    const QString unread = TourDate.UnreadText();
    if (unread.isEmpty()) return false;
    // The text was copied above, as the message still needs it once the box has forgotten it.
    TourDate.ForgetUnreadText();
    Refuse(UnreadDateText(unread), &TourDate);
    return true;
}

void TForm1::ConnectTourPanel() {
    // A click on the selected line loads it again, as does a move with the keys.
    connect(&TourList, &QListWidget::itemClicked, this, [this] { Run(&TForm1::TourListClick); });
    // This signal also fires when code changes the selection, which is why rows are taken out
    // below with TourList's signals blocked.
    connect(&TourList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&TForm1::TourListClick); });
    connect(&TourAdd, &QPushButton::clicked, this, [this] { Run(&TForm1::TourAddClick); });
    connect(&TourDel, &QPushButton::clicked, this, [this] { Run(&TForm1::TourDelClick); });
    connect(&TourModify, &QPushButton::clicked, this, [this] { Run(&TForm1::TourModifyClick); });
    connect(&TourGames, &QPushButton::clicked, this, [this] { Run(&TForm1::TourGamesClick); });
}

// Adds a tournament without games to the current player, who must be set. Nothing is stored until
// the name, the date and a possible duplicate have been settled.
void TForm1::TourAddClick() {
    if (TourName.text().isEmpty()) {
        Refuse(kNoTourName, &TourName);
        return;
    }
    std::optional<std::string> name = Typed(TourName.text(), &TourName);
    if (!name) return;
    if (TourDateRefused()) return;
    const DateTime date = FromWidgetDate(TourDate.date());
    for (const Tour_& tour : state_.currentPlayer->tours) {
        if (tour.name != *name || tour.date != date) continue;
        if (dialogs_.Message(QStringLiteral("Gracz ma już turniej „%1” z dnia %2. Czy na pewno "
                                            "dodać drugi taki sam?")
                                 .arg(TourName.text(), ToWidgetText(dates_.LongDate(date))),
                             QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                             MessageAnswer::no) != MessageAnswer::yes)
            return;
        // One agreement is enough: with three equal tournaments already there, the question is
        // still asked once.
        break;
    }
    // InsertTourByDate takes a list, hence a list of one. The position it returns serves as the
    // row number too, which keeps TourList in step with the tournaments.
    Tours single;
    single.push_back(Tour_{std::move(*name), date, 0, {}});
    const std::size_t position = InsertTourByDate(state_.currentPlayer->tours, single);
    RecordsChanged();
    InsertTourRow(position);
    SelectRowQuietly(TourList, static_cast<int>(position));
    // The next tournament is typed over this one's name.
    TourName.setFocus(Qt::OtherFocusReason);
    TourName.selectAll();
}

void TForm1::TourDelClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    if (dialogs_.Message(QStringLiteral("Czy na pewno usunąć turniej wraz ze wszystkimi grami?"),
                         QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                         MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    Tours& tours = state_.currentPlayer->tours;
    const Tours::iterator tour = TourAt(tours, index);
    // Cleared before the erase, while the address can still be compared; afterwards the pointer
    // would dangle.
    if (&*tour == state_.currentTour) state_.currentTour = nullptr;
    tours.erase(tour);
    RecordsChanged();
    {
        const QSignalBlocker blocker(TourList);
        // takeItem hands the item over to the caller, so the unique_ptr deletes it. It is declared
        // after the blocker and so destroyed before signals come back.
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    // The row above takes over: removing row 3 selects row 2. Removing row 0 asks for row -1, no
    // selection; TourListClick then has nothing to load, so the boxes are reset below.
    SelectRowQuietly(TourList, index - 1);
    TourListClick();
    if (index == 0) {
        TourName.clear();
        TourDate.setDate(ToWidgetDate(today_()));
    }
}

// Loads the selected tournament into the boxes, replacing whatever was typed there. One click may
// run it twice, through both signals, which does no harm as it only fills the boxes.
void TForm1::TourListClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    const Tour_& tour = *TourAt(state_.currentPlayer->tours, index);
    TourName.setText(ToWidgetText(tour.name));
    TourDate.setDate(ToWidgetDate(tour.date));
    // Unreadable text left from before belongs to another entry and must not get this tournament's
    // date refused.
    TourDate.ForgetUnreadText();
}

// Without a selection the button only resets the boxes to an empty name and today's date.
void TForm1::TourModifyClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) {
        TourName.clear();
        TourDate.setDate(ToWidgetDate(today_()));
        return;
    }
    if (TourName.text().isEmpty()) {
        Refuse(kNoTourName, &TourName);
        return;
    }
    std::optional<std::string> name = Typed(TourName.text(), &TourName);
    if (!name) return;
    if (TourDateRefused()) return;
    Tours& tours = state_.currentPlayer->tours;
    Tours single;
    // The tournament is taken out before its date changes, because its new place is found among
    // the others. Splicing moves the list node itself, so nothing is copied.
    single.splice(single.begin(), tours, TourAt(tours, index));
    const DateTime date = FromWidgetDate(TourDate.date());
    // Compared before the assignments below, so pressing the button without a real difference does
    // not count as a change.
    if (single.front().name != *name || single.front().date != date) RecordsChanged();
    single.front().name = std::move(*name);
    single.front().date = date;
    // The position is counted with the old entry gone, so the old row must go before the new one
    // is inserted. With A, B, C and A dated after C, the position is 2: dropping row 0 leaves B,
    // C, and A goes in at row 2.
    const std::size_t position = InsertTourByDate(tours, single);
    {
        const QSignalBlocker blocker(TourList);
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    InsertTourRow(position);
    SelectRowQuietly(TourList, static_cast<int>(position));
}

}  // namespace rach
