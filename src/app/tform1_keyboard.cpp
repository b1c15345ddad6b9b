// The keyboard: Enter does the obvious action of each box, Escape and Ctrl+S, access keys, the
// cursor in the first box of a panel, and buttons that need a selection only while there is one.

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "app/tform1.h"

namespace rach {

void SetAccessKey(QAbstractButton& button, QChar letter) {
    QString text = button.text();
    const qsizetype at = text.indexOf(letter);
    if (at < 0 || text.contains(u'&')) return;
    text.insert(at, u'&');
    button.setText(text);
}

void TForm1::BuildKeyboard() {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter presses the button that has the focus, as in a dialog.
        button->setAutoDefault(true);
    }
    // "Wykresy i bilanse" takes the b: a letter no other caption of MainPanel has.
    const std::pair<QAbstractButton*, QChar> keys[] = {
        {&ExtrasBox, u'b'}, {&MakeStats, u'U'},  {&Exit, u'Z'},           {&PlayerModify, u'm'},
        {&PlayerDel, u's'}, {&TourAdd, u'D'},    {&TourDel, u'U'},        {&TourModify, u'M'},
        {&TourGames, u'P'}, {&TourBack, u'G'},   {&TourReturn, u'W'},     {&GameAdd, u'D'},
        {&GameDel, u'U'},   {&GameModify, u'M'}, {&GamesLoad, u'W'},      {&ClubImport, u'W'},
        {&GamesOK, u'O'},   {&DataFolder, u'F'}, {&OpenDataFolder, u'O'}, {&RestoreVersion, u'P'},
    };
    for (const auto& [button, letter] : keys) SetAccessKey(*button, letter);

    // The combo box hands an Enter its line did not take back to the line: taken here, once.
    PlayerCB.lineEdit()->installEventFilter(this);
    PlayerCB.installEventFilter(this);
    connect(&Directory, &QLineEdit::returnPressed, this, [this] { Run(&TForm1::MakeStatsClick); });
    connect(&TourName, &QLineEdit::returnPressed, this, [this] { Run(&TForm1::TourAddClick); });
    for (QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) {
        connect(box, &QLineEdit::returnPressed, this, [this] { Run(&TForm1::GameAddClick); });
    }
    connect(&PlayerRank, &QLineEdit::returnPressed, this, [this] { Run(&TForm1::GamesOKClick); });
    // Enter on a line or a double click opens the tournament's games.
    connect(&TourList, &QListWidget::itemActivated, this, [this] { Run(&TForm1::TourGamesClick); });
    TourDate.installEventFilter(this);

    saveShortcut_ = std::make_unique<QShortcut>(QKeySequence::Save, this);
    saveShortcut_->setContext(Qt::WindowShortcut);
    connect(saveShortcut_.get(), &QShortcut::activated, this, [this] { Run(&TForm1::SaveClick); });
    returnShortcut_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), &TourPanel);
    returnShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(returnShortcut_.get(), &QShortcut::activated, this, [this] {
        // The shortcut also sees the keys of the date's calendar: Escape there closes only it.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        Run(&TForm1::TourReturnClick);
    });

    // Escape on the game panel returns as OK does, with the same check of the rating.
    gamesReturnShortcut_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), &GamesPanel);
    gamesReturnShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(gamesReturnShortcut_.get(), &QShortcut::activated, this, [this] {
        if (GamesPanel.isVisible()) Run(&TForm1::GamesOKClick);
    });

    for (QFrame* panel : {&MainPanel, &TourPanel, &GamesPanel}) panel->installEventFilter(this);

    for (QListWidget* list : {&TourList, &GamesList}) {
        // The list's own selection signal is blocked while a handler refills it; its models
        // are not.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateSelectionButtons(); });
        connect(list->model(), &QAbstractItemModel::modelReset, this,
                [this] { UpdateSelectionButtons(); });
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this,
                [this] { UpdateSelectionButtons(); });
    }
    connect(&PlayerCB, &QComboBox::currentIndexChanged, this, [this] { UpdateSelectionButtons(); });
    UpdateSelectionButtons();
}

TForm1::~TForm1() {
    // The members go one by one, and a list being destroyed still reports its rows removed.
    for (QListWidget* list : {&TourList, &GamesList}) {
        disconnect(list->selectionModel(), nullptr, this, nullptr);
        disconnect(list->model(), nullptr, this, nullptr);
    }
    disconnect(&PlayerCB, nullptr, this, nullptr);
    // Nor may the filter look at a half-destroyed box.
    PlayerCB.lineEdit()->removeEventFilter(this);
    PlayerCB.removeEventFilter(this);
    TourDate.removeEventFilter(this);
    for (QFrame* panel : {&MainPanel, &TourPanel, &GamesPanel}) panel->removeEventFilter(this);
}

void TForm1::UpdateSelectionButtons() {
    const bool tour = SelectedRow(TourList) >= 0;
    for (QPushButton* button : {&TourDel, &TourModify, &TourGames}) button->setEnabled(tour);
    const bool game = SelectedRow(GamesList) >= 0;
    for (QPushButton* button : {&GameDel, &GameModify}) button->setEnabled(game);
    const bool player = PlayerCB.currentIndex() >= 0;
    for (QPushButton* button : {&PlayerModify, &PlayerDel}) button->setEnabled(player);
}

QWidget* TForm1::FirstBoxOf(const QWidget* panel) {
    if (panel == &MainPanel) return &PlayerCB;
    if (panel == &TourPanel) return &TourName;
    if (panel == &GamesPanel) return PlayerRank.text().isEmpty() ? &PlayerRank : &Round;
    return nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (QWidget* box = FirstBoxOf(qobject_cast<QWidget*>(watched))) box->setFocus();
    } else if ((watched == PlayerCB.lineEdit() || watched == &PlayerCB) &&
               event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Run(&TForm1::MakeStatsClick);
            return true;
        }
    } else if (watched == &TourDate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // What is typed becomes the date first.
            TourDate.FinishTyping();
            Run(&TForm1::TourAddClick);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rach
