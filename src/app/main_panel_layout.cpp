// MainPanel's widgets, their look and their keys: two columns of buttons under the boxes for
// the name and the directory, top to bottom and left to right, so that Tab follows what the eye
// reads.

#include <algorithm>
#include <vector>

#include <QKeyEvent>
#include <QListView>

#include "app/main_panel.h"
#include "app/panel_look.h"
#include "app/start_directory.h"

namespace rach {

MainPanel::MainPanel(PanelHost& host, QWidget& window) : QFrame(&window), host_(host) {
    setObjectName(QStringLiteral("MainPanel"));
    Build(window);
    SetAccessKeys();
    Connect();
}

MainPanel::~MainPanel() {
    disconnect(&PlayerCB, nullptr, this, nullptr);
    // Nor may the filter look at a half-destroyed box.
    PlayerCB.lineEdit()->removeEventFilter(this);
    PlayerCB.removeEventFilter(this);
}

void MainPanel::Build(QWidget& window) {
    PaintPanel(*this);
    PaintBoxes({&PlayerCB, &Directory});
    HelpRow = std::make_unique<HelpButtons>(
        window, host_.dialogs(), [this] { return FolderText(host_.state().startDirectory); });
    // Two columns of buttons of one width (0 and 2, a gap between them) that share what a wide
    // window adds, so that the buttons keep the panel's proportions; the boxes for the name and
    // the directory span them all.
    enum Span { wide = 4, pair = 3, one = 1 };
    struct Cell {
        QWidget& widget;
        const char* name;
        int column;
        Span span;
    };
    // Top to bottom, left to right: the order of Tab.
    const std::vector<std::vector<Cell>> rows{
        {{Label9, "Label9", 0, wide}},
        {{Label10, "Label10", 0, wide}},
        {{PlayerCB, "PlayerCB", 0, wide}},
        {{Label11, "Label11", 0, wide}},
        {{Directory, "Directory", 0, wide}},
        {{ExtrasBox, "ExtrasBox", 0, pair}},
        {{MakeStats, "MakeStats", 0, one}, {Exit, "Exit", 2, one}},
        {{PlayerModify, "PlayerModify", 0, one}, {PlayerDel, "PlayerDel", 2, one}},
        {{ClubImport, "ClubImport", 0, pair}},
        {{ClubPageBox, "ClubPageBox", 0, pair}},
        {{DataFolder, "DataFolder", 0, one}, {OpenDataFolder, "OpenDataFolder", 2, one}},
        {{RestoreVersion, "RestoreVersion", 0, pair}},
        {{*HelpRow, "HelpButtons", 0, wide}},
    };

    Label9.setText(QStringLiteral("Rachowniki"));
    Label9.setFont(PixelFont(window.font(), 19));
    Label9.setAlignment(Qt::AlignCenter);
    Label10.setText(QStringLiteral("Imię i nazwisko gracza"));
    PlayerCB.setEditable(true);
    PlayerCB.setInsertPolicy(QComboBox::NoInsert);
    // Names are taken exactly as typed: no completion from the list.
    PlayerCB.setCompleter(nullptr);
    // Enter would choose an entry that matches regardless of letter case and change the text.
    disconnect(PlayerCB.lineEdit(), &QLineEdit::returnPressed, &PlayerCB, nullptr);
    PlayerCB.setDuplicatesEnabled(true);
    // The box's width comes from the layout: measuring every name of a long list would cost
    // the start a tenth of a second with 10,000 players.
    PlayerCB.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PlayerCB.setMinimumContentsLength(16);
    // Its list's rows are one line each: opening it then lays out the rows shown, not all of a
    // club's 50,000 names.
    if (auto* list = qobject_cast<QListView*>(PlayerCB.view())) list->setUniformItemSizes(true);
    Label11.setText(QStringLiteral("Nazwa katalogu na wyniki"));
    ExtrasBox.setText(QStringLiteral("Wykresy i bilanse"));
    ExtrasBox.setToolTip(QStringLiteral(
        "Dodaje do rachowników wykresy rankingu, bilanse z rywalami, sezony i serie"));
    MakeStats.setText(QStringLiteral("Utwórz rachowniki"));
    Exit.setText(QStringLiteral("Zakończ program"));
    PlayerModify.setText(QStringLiteral("Zmień gracza"));
    PlayerModify.setToolTip(QStringLiteral(
        "Gracz wybrany z listy dostaje imię i nazwisko oraz katalog wpisane powyżej"));
    PlayerDel.setText(QStringLiteral("Usuń gracza"));
    PlayerDel.setToolTip(QStringLiteral("Usuwa gracza wybranego z listy wraz z jego turniejami"));
    ClubImport.setText(QStringLiteral("Wczytaj turniej dla wszystkich…"));
    ClubImport.setToolTip(QStringLiteral(
        "Dodaje turniej z listy wyników każdemu graczowi z bazy, którego partie lista zawiera"));
    // Alt+K: a letter no other caption of MainPanel takes.
    ClubPageBox.setText(QStringLiteral("Strona &klubu"));
    ClubPageBox.setToolTip(QStringLiteral(
        "Przy każdym tworzeniu rachowników tworzy też klub/index.html w katalogu startowym: "
        "wszyscy gracze bazy i ich partie między sobą"));
    DataFolder.setText(QStringLiteral("Folder danych…"));
    DataFolder.setToolTip(QStringLiteral("Przechodzi do innego folderu z plikiem stat.dat"));
    OpenDataFolder.setText(QStringLiteral("Otwórz folder"));
    OpenDataFolder.setToolTip(QStringLiteral("Pokazuje folder danych w menedżerze plików"));
    RestoreVersion.setText(QStringLiteral("Przywróć wcześniejszą wersję…"));
    RestoreVersion.setToolTip(QStringLiteral(
        "Przywraca plik stat.dat z kopii, którą program zachował przy jednym z zapisów"));
    NameBox(Label10, PlayerCB);
    // Under X11 a screen reader hears the editable combo box's text as its name: the line that
    // takes the typing is named too.
    PlayerCB.lineEdit()->setAccessibleName(PlayerCB.accessibleName());
    NameBox(Label11, Directory);

    layout_.setContentsMargins(8, 4, 8, 8);
    layout_.setHorizontalSpacing(0);
    layout_.setVerticalSpacing(4);
    // The button columns share what a wide window adds: maximised, the buttons fill the panel
    // as they do at its designed width.
    layout_.setColumnStretch(0, 1);
    layout_.setColumnStretch(2, 1);
    // Set first, so that each widget added is in the window when its Tab order is set.
    setLayout(&layout_);
    QWidget* previous = nullptr;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (const Cell& cell : rows[static_cast<std::size_t>(r)]) {
            cell.widget.setObjectName(QString::fromLatin1(cell.name));
            const Qt::Alignment align =
                &cell.widget == HelpRow.get() ? Qt::AlignRight : Qt::Alignment();
            layout_.addWidget(&cell.widget, r, cell.column, 1, cell.span, align);
            if (previous != nullptr) QWidget::setTabOrder(previous, &cell.widget);
            previous = &cell.widget;
        }
    }
    // The title stands a little apart from the boxes.
    layout_.setRowMinimumHeight(0, 24);

    // Measured in the panel, in the window's font.
    constexpr int kGap = 6;
    int buttonWidth = 0;
    for (const std::vector<Cell>& row : rows)
        for (const Cell& cell : row)
            if (qobject_cast<QPushButton*>(&cell.widget) != nullptr)
                buttonWidth =
                    std::max(buttonWidth, cell.span == one
                                              ? cell.widget.sizeHint().width()
                                              : (cell.widget.sizeHint().width() - kGap + 1) / 2);
    layout_.setColumnMinimumWidth(0, buttonWidth);
    layout_.setColumnMinimumWidth(1, kGap);
    layout_.setColumnMinimumWidth(2, buttonWidth);
}

void MainPanel::SetAccessKeys() {
    // "Wykresy i bilanse" takes the b: a letter no other caption of the panel has; the help row
    // takes letters the others leave.
    const std::pair<QAbstractButton*, QChar> keys[] = {
        {&ExtrasBox, u'b'},     {&MakeStats, u'U'},      {&Exit, u'Z'},
        {&PlayerModify, u'm'},  {&PlayerDel, u's'},      {&ClubImport, u'W'},
        {&DataFolder, u'F'},    {&OpenDataFolder, u'O'}, {&RestoreVersion, u'P'},
        {&HelpRow->Help, u'c'}, {&HelpRow->About, u'r'}};
    for (const auto& [button, letter] : keys) SetAccessKey(*button, letter);
}

void MainPanel::UpdateSelectionButtons() {
    const bool player = PlayerCB.currentIndex() >= 0;
    for (QPushButton* button : {&PlayerModify, &PlayerDel}) button->setEnabled(player);
}

void MainPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    PlayerCB.setFocus();
}

bool MainPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == PlayerCB.lineEdit() || watched == &PlayerCB) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Run(&MainPanel::MakeStatsClick);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace rach
