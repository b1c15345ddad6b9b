// TourPanel's handlers: the chosen player's tournaments, added, changed and removed.

#include "app/tour_panel.h"

#include <memory>

#include <QSignalBlocker>

#include "app/games_panel.h"
#include "app/panel_look.h"
#include "app/widget_text.h"
#include "editing/tour_list.h"

namespace rach {

namespace {

const QString kNoTourName = QStringLiteral("Proszę podać nazwę turnieju");

}  // namespace

void TourPanel::RefreshTourList() {
    const QSignalBlocker blocker(TourList);
    TourList.clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(player().tours.size()));
    for (const Tour_& tour : player().tours)
        lines.push_back(ToWidgetText(TourListLine(tour, host_.dates())));
    TourList.addItems(lines);
    SelectRowQuietly(TourList, -1);
}

void TourPanel::InsertTourRow(std::size_t position) {
    const QSignalBlocker blocker(TourList);
    const Tour_& tour = *TourAt(player().tours, static_cast<int>(position));
    TourList.insertItem(static_cast<int>(position),
                        ToWidgetText(TourListLine(tour, host_.dates())));
}

void TourPanel::TourGamesClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    games_.Open(*TourAt(player().tours, index));
    host_.Show(Panel::games);
}

void TourPanel::TourReturnClick() {
    if (!isVisible()) return;
    host_.Show(Panel::main);
}

void TourPanel::Open(const Player_& player) {
    ShowPlayerName(player);
    TourDate.ShowDate(ToWidgetDate(host_.Today()));
    RefreshTourList();
    TourName.clear();
}

void TourPanel::ShowPlayerName(const Player_& player) {
    TourPlayer.setText(ToWidgetText(player.name));
}

bool TourPanel::TourDateRefused() {
    // What is typed becomes the date first: an access key presses the button with the cursor
    // still in the box.
    TourDate.FinishTyping();
    const QString unread = TourDate.UnreadText();
    if (unread.isEmpty()) return false;
    // The box keeps the text, marked, until the user types a date: asked again, it is refused
    // again.
    host_.Refuse(UnreadDateText(unread), &TourDate);
    // The picker put its date back as it took the focus.
    TourDate.ShowUnreadSelected();
    return true;
}

std::optional<std::string> TourPanel::TypedTourName() {
    if (TourName.text().isEmpty()) {
        host_.Refuse(kNoTourName, &TourName);
        return std::nullopt;
    }
    std::optional<std::string> name = host_.Typed(TourName.text(), &TourName);
    if (!name || TourDateRefused()) return std::nullopt;
    return name;
}

void TourPanel::TourAddClick() {
    std::optional<std::string> name = TypedTourName();
    if (!name) return;
    const DateTime date = FromWidgetDate(TourDate.date());
    for (const Tour_& tour : player().tours) {
        if (tour.name != *name || tour.date != date) continue;
        if (host_.dialogs().Message(
                QStringLiteral("Gracz ma już turniej „%1” z dnia %2. Czy na pewno "
                               "dodać drugi taki sam?")
                    .arg(TourName.text(), ToWidgetText(host_.dates().LongDate(date))),
                QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                MessageAnswer::no) != MessageAnswer::yes)
            return;
        break;
    }
    Tours single;
    single.push_back(Tour_{std::move(*name), date, 0, {}});
    const std::size_t position = InsertTourByDate(player().tours, single);
    host_.RecordsChanged();
    InsertTourRow(position);
    SelectRowQuietly(TourList, static_cast<int>(position));
    // The next tournament is typed over this one's name.
    TourName.setFocus(Qt::OtherFocusReason);
    TourName.selectAll();
}

void TourPanel::TourDelClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    if (host_.dialogs().Message(
            QStringLiteral("Czy na pewno usunąć turniej wraz ze wszystkimi grami?"),
            QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
            MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    Tours& tours = player().tours;
    const Tours::iterator tour = TourAt(tours, index);
    games_.Forget(&*tour);
    tours.erase(tour);
    host_.RecordsChanged();
    {
        const QSignalBlocker blocker(TourList);
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    SelectRowQuietly(TourList, index - 1);
    TourListClick();
    if (index == 0) {
        TourName.clear();
        TourDate.ShowDate(ToWidgetDate(host_.Today()));
    }
}

void TourPanel::TourListClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    const Tour_& tour = *TourAt(player().tours, index);
    TourName.setText(ToWidgetText(std::string(tour.name)));
    TourDate.ShowDate(ToWidgetDate(tour.date));
}

void TourPanel::TourModifyClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) {
        TourName.clear();
        TourDate.ShowDate(ToWidgetDate(host_.Today()));
        return;
    }
    std::optional<std::string> name = TypedTourName();
    if (!name) return;
    Tours& tours = player().tours;
    Tours single;
    single.splice(single.begin(), tours, TourAt(tours, index));
    const DateTime date = FromWidgetDate(TourDate.date());
    const bool edited = single.front().name != *name || single.front().date != date;
    single.front().name = std::move(*name);
    single.front().date = date;
    const std::size_t position = InsertTourByDate(tours, single);
    // Put back after the others of its day, or of an earlier day in a file not in date order, an
    // unchanged tournament may still move: the records then differ from stat.dat all the same.
    if (edited || position != static_cast<std::size_t>(index)) host_.RecordsChanged();
    {
        const QSignalBlocker blocker(TourList);
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    InsertTourRow(position);
    SelectRowQuietly(TourList, static_cast<int>(position));
}

}  // namespace rach
