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

bool TForm1::TourDateRefused() {
    const QString unread = TourDate.UnreadText();
    if (unread.isEmpty()) return false;
    TourDate.ForgetUnreadText();
    Refuse(UnreadDateText(unread), &TourDate);
    return true;
}

void TForm1::BuildTourPanel() {
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&TourPlayer, "TourPlayer"},
                                                                 {&Panel1, "Panel1"},
                                                                 {&TourReturn, "TourReturn"},
                                                                 {&TourBack, "TourBack"}}) {
        widget->setParent(&TourPanel);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&Label8, "Label8"},
                                                                 {&TourList, "TourList"},
                                                                 {&Label1, "Label1"},
                                                                 {&TourName, "TourName"},
                                                                 {&Data, "Data"},
                                                                 {&TourDate, "TourDate"},
                                                                 {&TourButtons, "TourButtons"}}) {
        widget->setParent(&Panel1);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&TourAdd, "TourAdd"},
                                                                 {&TourDel, "TourDel"},
                                                                 {&TourModify, "TourModify"},
                                                                 {&TourGames, "TourGames"}}) {
        widget->setParent(&TourButtons);
        widget->setObjectName(QString::fromLatin1(name));
    }

    TourPlayer.setFont([this] {
        QFont big = font();
        big.setPixelSize(19);
        return big;
    }());
    Label8.setText(QStringLiteral("Turnieje:"));
    Label1.setText(QStringLiteral("Nazwa turnieju"));
    Data.setText(QStringLiteral("Data turnieju"));
    TourAdd.setText(QStringLiteral("Dodaj turniej"));
    TourDel.setText(QStringLiteral("Usuń turniej"));
    TourModify.setText(QStringLiteral("Modyfikuj turniej"));
    TourGames.setText(QStringLiteral("Partie w turnieju"));
    TourReturn.setText(QStringLiteral("Wstecz"));
    TourReturn.setToolTip(
        QStringLiteral("Powrót do wyboru gracza; zmiany zostają w pamięci (Ctrl+S zapisuje bazę)"));
    TourBack.setText(QStringLiteral("Generuj rachowniki"));

    TourList.setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of one font each: the list need not measure every line of a long list.
    TourList.setUniformItemSizes(true);
    TourDate.setCalendarPopup(true);
    TourDate.setLocale(LocaleOf(dates_.localeName()));
    TourDate.setDisplayFormat(QtDateFormat(dates_.longPattern()));
    TourDate.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));

    tourButtonsLayout_.setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {&TourAdd, &TourDel, &TourModify, &TourGames}) {
        tourButtonsLayout_.addWidget(button);
    }
    // A wide window widens the list and the boxes, not the buttons.
    tourButtonsLayout_.addStretch(1);
    TourButtons.setLayout(&tourButtonsLayout_);

    panel1Layout_.addWidget(&Label8, 0, 0, 1, 2);
    panel1Layout_.addWidget(&TourList, 1, 0, 1, 2);
    panel1Layout_.addWidget(&Label1, 2, 0);
    panel1Layout_.addWidget(&Data, 2, 1);
    panel1Layout_.addWidget(&TourName, 3, 0);
    panel1Layout_.addWidget(&TourDate, 3, 1);
    panel1Layout_.addWidget(&TourButtons, 4, 0, 1, 2);
    panel1Layout_.setRowStretch(1, 1);
    panel1Layout_.setColumnStretch(0, 3);
    panel1Layout_.setColumnStretch(1, 2);
    Panel1.setLayout(&panel1Layout_);

    tourPanelLayout_.addWidget(&TourPlayer, 0, 0, 1, 2);
    tourPanelLayout_.addWidget(&Panel1, 1, 0, 1, 2);
    tourPanelLayout_.addWidget(&TourReturn, 2, 0, Qt::AlignLeft);
    tourPanelLayout_.addWidget(&TourBack, 2, 1);
    tourPanelLayout_.setRowStretch(1, 1);
    tourPanelLayout_.setColumnStretch(0, 1);
    TourPanel.setLayout(&tourPanelLayout_);

    setTabOrder(&TourList, &TourName);
    setTabOrder(&TourName, &TourDate);
    setTabOrder(&TourDate, &TourAdd);
    setTabOrder(&TourAdd, &TourDel);
    setTabOrder(&TourDel, &TourModify);
    setTabOrder(&TourModify, &TourGames);
    setTabOrder(&TourGames, &TourBack);
    setTabOrder(&TourBack, &TourReturn);
}

void TForm1::ConnectTourPanel() {
    // A click on the selected line loads it again, as does a move with the keys.
    connect(&TourList, &QListWidget::itemClicked, this, [this] { Run(&TForm1::TourListClick); });
    connect(&TourList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&TForm1::TourListClick); });
    connect(&TourAdd, &QPushButton::clicked, this, [this] { Run(&TForm1::TourAddClick); });
    connect(&TourDel, &QPushButton::clicked, this, [this] { Run(&TForm1::TourDelClick); });
    connect(&TourModify, &QPushButton::clicked, this, [this] { Run(&TForm1::TourModifyClick); });
    connect(&TourGames, &QPushButton::clicked, this, [this] { Run(&TForm1::TourGamesClick); });
}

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
        break;
    }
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
    if (&*tour == state_.currentTour) state_.currentTour = nullptr;
    tours.erase(tour);
    RecordsChanged();
    {
        const QSignalBlocker blocker(TourList);
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    SelectRowQuietly(TourList, index - 1);
    TourListClick();
    if (index == 0) {
        TourName.clear();
        TourDate.setDate(ToWidgetDate(today_()));
    }
}

void TForm1::TourListClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    const Tour_& tour = *TourAt(state_.currentPlayer->tours, index);
    TourName.setText(ToWidgetText(tour.name));
    TourDate.setDate(ToWidgetDate(tour.date));
    TourDate.ForgetUnreadText();
}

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
    single.splice(single.begin(), tours, TourAt(tours, index));
    const DateTime date = FromWidgetDate(TourDate.date());
    if (single.front().name != *name || single.front().date != date) RecordsChanged();
    single.front().name = std::move(*name);
    single.front().date = date;
    const std::size_t position = InsertTourByDate(tours, single);
    {
        const QSignalBlocker blocker(TourList);
        const std::unique_ptr<QListWidgetItem> removed(TourList.takeItem(index));
    }
    InsertTourRow(position);
    SelectRowQuietly(TourList, static_cast<int>(position));
}

}  // namespace rach
