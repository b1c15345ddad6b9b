// TourPanel's widgets, their look and their keys: laid out top to bottom and left to right, so
// that Tab follows what the eye reads; a larger window widens the list and the name.

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QKeySequence>

#include "app/panel_look.h"
#include "app/tour_panel.h"

namespace rach {

namespace {

// Neighbouring months' days in the calendar, 7:1 on its white.
const QColor kOtherMonthDay(0x59, 0x59, 0x59);

}  // namespace

TourPanel::TourPanel(PanelHost& host, QWidget& window, GamesPanel& games)
    : QFrame(&window), host_(host), games_(games) {
    setObjectName(QStringLiteral("TourPanel"));
    Build();
    Connect();
}

TourPanel::~TourPanel() {
    // The members go one by one.
    EndWatch(TourList, *this);
    // Nor may the filter look at a half-destroyed box.
    TourDate.removeEventFilter(this);
}

void TourPanel::Build() {
    PaintPanel(*this);
    PaintInset(Panel1);
    Place(*this, {{&TourPlayer, "TourPlayer"},
                  {&Panel1, "Panel1"},
                  {&TourReturn, "TourReturn"},
                  {&TourBack, "TourBack"},
                  {&Publish, "Publish"}});
    Place(Panel1, {{&Label8, "Label8"},
                   {&TourList, "TourList"},
                   {&Label1, "Label1"},
                   {&Data, "Data"},
                   {&TourName, "TourName"},
                   {&TourDate, "TourDate"},
                   {&TourButtons, "TourButtons"}});
    Place(TourButtons, {{&TourAdd, "TourAdd"},
                        {&TourDel, "TourDel"},
                        {&TourModify, "TourModify"},
                        {&TourGames, "TourGames"}});
    PaintBoxes({&TourList, &TourName, &TourDate});
    TourList.setFont(ListFont());

    TourPlayer.setFont(PixelFont(font(), 19));
    Label8.setText(QStringLiteral("Turnieje:"));
    Label1.setText(QStringLiteral("Nazwa turnieju"));
    Data.setText(QStringLiteral("Data turnieju"));
    NameBox(Label8, TourList);
    NameBox(Label1, TourName);
    NameBox(Data, TourDate);
    TourAdd.setText(QStringLiteral("Dodaj turniej"));
    TourDel.setText(QStringLiteral("Usuń turniej"));
    TourModify.setText(QStringLiteral("Modyfikuj turniej"));
    TourGames.setText(QStringLiteral("Partie w turnieju"));
    TourReturn.setText(QStringLiteral("Wstecz"));
    TourReturn.setToolTip(
        QStringLiteral("Powrót do wyboru gracza; zmiany zostają w pamięci (Ctrl+S zapisuje bazę)"));
    TourBack.setText(QStringLiteral("Generuj rachowniki"));
    Publish.setText(QStringLiteral("Opublikuj"));
    Publish.setToolTip(QStringLiteral(
        "Wysyła utworzone rachowniki (i stronę klubu) na serwer, tylko to, co się zmieniło"));

    TourList.setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of one font each: the list need not measure every line of a long list.
    TourList.setUniformItemSizes(true);
    TourDate.setCalendarPopup(true);
    TourDate.SetRegionalDates(host_.dates(), host_.Today());
    TourDate.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    if (QCalendarWidget* calendar = TourDate.calendarWidget()) {
        QPalette palette = calendar->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Disabled, QPalette::Text, kOtherMonthDay);
        calendar->setPalette(palette);
    }

    LayButtonRow(tourButtonsLayout_, TourButtons, {&TourAdd, &TourDel, &TourModify, &TourGames});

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

    tourPanelLayout_.addWidget(&TourPlayer, 0, 0, 1, 3);
    tourPanelLayout_.addWidget(&Panel1, 1, 0, 1, 3);
    tourPanelLayout_.addWidget(&TourReturn, 2, 0, Qt::AlignLeft);
    tourPanelLayout_.addWidget(&TourBack, 2, 1);
    tourPanelLayout_.addWidget(&Publish, 2, 2);
    tourPanelLayout_.setRowStretch(1, 1);
    tourPanelLayout_.setColumnStretch(0, 1);
    setLayout(&tourPanelLayout_);

    ChainTabOrder({&TourList, &TourName, &TourDate, &TourAdd, &TourDel, &TourModify, &TourGames,
                   &TourBack, &Publish, &TourReturn});
}

void TourPanel::Connect() {
    const std::pair<QAbstractButton*, QChar> keys[] = {
        {&TourAdd, u'D'},  {&TourDel, u'U'}, {&TourModify, u'M'}, {&TourGames, u'P'},
        {&TourBack, u'G'}, {&Publish, u'L'}, {&TourReturn, u'W'}};
    for (const auto& [button, letter] : keys) SetAccessKey(*button, letter);

    // A click on the selected line loads it again, as does a move with the keys.
    connect(&TourList, &QListWidget::itemClicked, this, [this] { Run(&TourPanel::TourListClick); });
    connect(&TourList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&TourPanel::TourListClick); });
    connect(&TourAdd, &QPushButton::clicked, this, [this] { Run(&TourPanel::TourAddClick); });
    connect(&TourDel, &QPushButton::clicked, this, [this] { Run(&TourPanel::TourDelClick); });
    connect(&TourModify, &QPushButton::clicked, this, [this] { Run(&TourPanel::TourModifyClick); });
    connect(&TourGames, &QPushButton::clicked, this, [this] { Run(&TourPanel::TourGamesClick); });
    connect(&TourReturn, &QPushButton::clicked, this, [this] { Run(&TourPanel::TourReturnClick); });
    connect(&TourBack, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { host_.TourBackClick(); }); });
    connect(&Publish, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { host_.PublishClick(); }); });
    connect(&TourName, &QLineEdit::returnPressed, this, [this] { Run(&TourPanel::TourAddClick); });
    // Enter on a line or a double click opens the tournament's games.
    connect(&TourList, &QListWidget::itemActivated, this,
            [this] { Run(&TourPanel::TourGamesClick); });
    TourDate.installEventFilter(this);

    returnShortcut_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), this);
    returnShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(returnShortcut_.get(), &QShortcut::activated, this, [this] {
        // The shortcut also sees the keys of the date's calendar: Escape there closes only it.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        Run(&TourPanel::TourReturnClick);
    });

    WatchSelection(TourList, *this, [this] { UpdateSelectionButtons(); });
    UpdateSelectionButtons();
}

void TourPanel::UpdateSelectionButtons() {
    const bool tour = SelectedRow(TourList) >= 0;
    for (QPushButton* button : {&TourDel, &TourModify, &TourGames}) button->setEnabled(tour);
}

void TourPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // As after "Dodaj turniej": the next tournament is typed over the name shown.
    TourName.setFocus(Qt::OtherFocusReason);
    TourName.selectAll();
}

bool TourPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &TourDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // What is typed becomes the date first.
            TourDate.FinishTyping();
            Run(&TourPanel::TourAddClick);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace rach
