// The panels' widgets: each panel built in one function, top to bottom and left to right (so
// that Tab follows what the eye reads), in Qt layouts that give what a larger window adds to
// the lists and the boxes and leave the buttons their size.

#include <algorithm>
#include <vector>

#include <QDir>
#include <QResizeEvent>

#include "app/tform1.h"
#include "app/widget_text.h"

namespace rach {

namespace {

// MainPanel takes this share of the window's width, within its layout's size and the widest.
constexpr double kMainPanelShare = 0.48;
constexpr int kMainPanelWidest = 640;
// Where MainPanel's centre sits, as a fraction of the window's width and height.
constexpr double kMainPanelCentreX = 0.5;
// Below one half, so the panel stands a little above the middle: in a window 700 high its centre
// is at 315.
constexpr double kMainPanelCentreY = 0.45;

// The base font is copied, so the family follows the window while the size is fixed in pixels. The
// weight is set either way, so a bold base comes out plain unless bold is asked for.
QFont PixelFont(const QFont& base, int pixels, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A row of buttons at their own width: a wide window widens the lists and the boxes, not them.
void LayButtonRow(QHBoxLayout& layout, QWidget& row, std::initializer_list<QPushButton*> buttons) {
    layout.setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : buttons) layout.addWidget(button);
    // Takes the spare width after the last button, which keeps the buttons together at the left.
    layout.addStretch(1);
    row.setLayout(&layout);
}

}  // namespace

// Works from one table: rows gives each widget its object name, its place in the grid and its turn
// for Tab, and is read again at the end to find the button width. Texts have to be set before that
// measuring, and the whole before BuildKeyboard, which puts access keys into the captions set
// here.
void TForm1::BuildMainPanel() {
    // Made before the table, which takes a reference to it. The folder is read at each call, not
    // copied, so after ShowDatabase the help gets the new one.
    HelpRow = std::make_unique<HelpButtons>(*this, dialogs_, [this] {
        return QDir::toNativeSeparators(QString::fromStdString(state_.startDirectory));
    });
    // Two columns of buttons of one width (0 and 2, a gap between them); the fourth column
    // takes what a wide window adds, so the boxes for the name and the directory grow and the
    // buttons do not.
    enum Span { wide = 4, pair = 3, one = 1 };
    // The span counts grid columns: wide takes all four, pair takes both button columns and the
    // gap between them, one takes a single column.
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
    Label9.setFont(PixelFont(font(), 19));
    Label9.setAlignment(Qt::AlignCenter);
    Label10.setText(QStringLiteral("Imię i nazwisko gracza"));
    // Has to come first: only an editable combo box has the line edit that is used below and in
    // BuildKeyboard.
    PlayerCB.setEditable(true);
    // Keeps typed text from becoming an entry of the list with no player behind it.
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
    Label11.setText(QStringLiteral("Nazwa katalogu na wyniki"));
    ExtrasBox.setText(QStringLiteral("Wykresy i bilanse"));
    ExtrasBox.setToolTip(QStringLiteral(
        "Dodaje do rachowników wykresy rankingu, bilanse z rywalami, sezony i serie"));
    // BuildKeyboard looks for its letter in the caption in exactly the case given there, here the
    // U of "Utwórz", and skips a caption that lacks the letter or has an & of its own. A changed
    // caption can therefore lose its access key without an error.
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

    mainPanelLayout_.setContentsMargins(8, 4, 8, 8);
    mainPanelLayout_.setHorizontalSpacing(0);
    mainPanelLayout_.setVerticalSpacing(4);
    mainPanelLayout_.setColumnStretch(3, 1);
    // Set first, so that each widget added is in the window when its Tab order is set.
    MainPanel.setLayout(&mainPanelLayout_);
    QWidget* previous = nullptr;
    // The index in the table is the grid row as well, so a line moved in the table moves on the
    // screen and in the order of Tab together.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (const Cell& cell : rows[static_cast<std::size_t>(r)]) {
            cell.widget.setObjectName(QString::fromLatin1(cell.name));
            // The help buttons keep their own size at the right edge; an empty alignment lets the
            // other widgets fill their cells.
            const Qt::Alignment align =
                &cell.widget == HelpRow.get() ? Qt::AlignRight : Qt::Alignment();
            mainPanelLayout_.addWidget(&cell.widget, r, cell.column, 1, cell.span, align);
            if (previous != nullptr) setTabOrder(previous, &cell.widget);
            previous = &cell.widget;
        }
    }
    // The title stands a little apart from the boxes.
    mainPanelLayout_.setRowMinimumHeight(0, 24);

    // Measured in the panel, in the window's font.
    constexpr int kGap = 6;
    // A button in one column needs its full width there. One that spans both columns and the gap
    // needs half of the rest in each, rounded up: at 205 pixels (205 - 6 + 1) / 2 = 100, and 100 +
    // 6 + 100 = 206 holds it. Labels and check boxes do not count, as the cast gives null for
    // them.
    int buttonWidth = 0;
    for (const std::vector<Cell>& row : rows)
        for (const Cell& cell : row)
            if (qobject_cast<QPushButton*>(&cell.widget) != nullptr)
                buttonWidth =
                    std::max(buttonWidth, cell.span == one
                                              ? cell.widget.sizeHint().width()
                                              : (cell.widget.sizeHint().width() - kGap + 1) / 2);
    // Both button columns get the largest need as their least width and neither stretches, so they
    // stay equal as the window grows.
    mainPanelLayout_.setColumnMinimumWidth(0, buttonWidth);
    mainPanelLayout_.setColumnMinimumWidth(1, kGap);
    mainPanelLayout_.setColumnMinimumWidth(2, buttonWidth);
}

// The widgets nest as TourPanel, Panel1, TourButtons, each with its own layout. Parents are set
// first, so that fonts are inherited and the widgets share one window before setTabOrder links
// them.
void TForm1::BuildTourPanel() {
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&TourPlayer, "TourPlayer"},
                                                                 {&Panel1, "Panel1"},
                                                                 {&TourReturn, "TourReturn"},
                                                                 {&TourBack, "TourBack"},
                                                                 {&Publish, "Publish"}}) {
        widget->setParent(&TourPanel);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{&Label8, "Label8"},
                                                                 {&TourList, "TourList"},
                                                                 {&Label1, "Label1"},
                                                                 {&Data, "Data"},
                                                                 {&TourName, "TourName"},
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
    Publish.setText(QStringLiteral("Opublikuj"));
    Publish.setToolTip(QStringLiteral(
        "Wysyła utworzone rachowniki (i stronę klubu) na serwer, tylko to, co się zmieniło"));

    TourList.setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of one font each: the list need not measure every line of a long list.
    TourList.setUniformItemSizes(true);
    TourDate.setCalendarPopup(true);
    TourDate.SetRegionalDates(dates_, today_());
    // A Qt date box by default takes no date before 1752; the range is widened here to years of
    // three and four digits.
    TourDate.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));

    LayButtonRow(tourButtonsLayout_, TourButtons, {&TourAdd, &TourDel, &TourModify, &TourGames});

    panel1Layout_.addWidget(&Label8, 0, 0, 1, 2);
    panel1Layout_.addWidget(&TourList, 1, 0, 1, 2);
    panel1Layout_.addWidget(&Label1, 2, 0);
    panel1Layout_.addWidget(&Data, 2, 1);
    panel1Layout_.addWidget(&TourName, 3, 0);
    panel1Layout_.addWidget(&TourDate, 3, 1);
    panel1Layout_.addWidget(&TourButtons, 4, 0, 1, 2);
    // The list alone takes added height. The name and the date below it share the width 3 to 2,
    // about 300 and 200 pixels out of 500 when their least widths allow it.
    panel1Layout_.setRowStretch(1, 1);
    panel1Layout_.setColumnStretch(0, 3);
    panel1Layout_.setColumnStretch(1, 2);
    Panel1.setLayout(&panel1Layout_);

    tourPanelLayout_.addWidget(&TourPlayer, 0, 0, 1, 3);
    tourPanelLayout_.addWidget(&Panel1, 1, 0, 1, 3);
    // Aligned left, the button keeps its size in column 0, which stretches and so pushes the other
    // two to the right edge.
    tourPanelLayout_.addWidget(&TourReturn, 2, 0, Qt::AlignLeft);
    tourPanelLayout_.addWidget(&TourBack, 2, 1);
    tourPanelLayout_.addWidget(&Publish, 2, 2);
    tourPanelLayout_.setRowStretch(1, 1);
    tourPanelLayout_.setColumnStretch(0, 1);
    TourPanel.setLayout(&tourPanelLayout_);

    // Each call puts its second widget after its first, so the pairs have to form one unbroken
    // chain. TourReturn comes last although it stands to the left of TourBack: Tab reaches
    // generating and publishing before leaving the panel.
    setTabOrder(&TourList, &TourName);
    setTabOrder(&TourName, &TourDate);
    setTabOrder(&TourDate, &TourAdd);
    setTabOrder(&TourAdd, &TourDel);
    setTabOrder(&TourDel, &TourModify);
    setTabOrder(&TourModify, &TourGames);
    setTabOrder(&TourGames, &TourBack);
    setTabOrder(&TourBack, &Publish);
    setTabOrder(&Publish, &TourReturn);
}

// Goes in the same steps as BuildTourPanel: GamesPanel holds Panel2, which holds GameButtons, and
// parents are set before fonts are measured, layouts filled and Tab linked.
void TForm1::BuildGamesPanel() {
    using Named = std::pair<QWidget*, const char*>;
    for (auto [widget, name] : std::initializer_list<Named>{{&GamesTour, "GamesTour"},
                                                            {&GamesPlayer, "GamesPlayer"},
                                                            {&Label7, "Label7"},
                                                            {&PlayerRank, "PlayerRank"},
                                                            {&Panel2, "Panel2"},
                                                            {&GamesOK, "GamesOK"}}) {
        widget->setParent(&GamesPanel);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] : std::initializer_list<Named>{{&GamesList, "GamesList"},
                                                            {&Label4, "Label4"},
                                                            {&Runda, "Runda"},
                                                            {&Label5, "Label5"},
                                                            {&Label6, "Label6"},
                                                            {&Label2, "Label2"},
                                                            {&Label3, "Label3"},
                                                            {&Round, "Round"},
                                                            {&PlayerScore, "PlayerScore"},
                                                            {&OppScore, "OppScore"},
                                                            {&Opponent, "Opponent"},
                                                            {&Rank, "Rank"},
                                                            {&GameButtons, "GameButtons"}}) {
        widget->setParent(&Panel2);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] : std::initializer_list<Named>{{&GameAdd, "GameAdd"},
                                                            {&GameDel, "GameDel"},
                                                            {&GameModify, "GameModify"},
                                                            {&GamesLoad, "GamesLoad"}}) {
        widget->setParent(&GameButtons);
        widget->setObjectName(QString::fromLatin1(name));
    }

    QFont heading = font();
    heading.setPixelSize(19);
    heading.setBold(true);
    GamesTour.setFont(heading);
    QFont player = font();
    player.setPixelSize(16);
    GamesPlayer.setFont(player);
    // A name longer than the window loses its end (the tooltip keeps it) rather than widening
    // the window.
    GamesTour.setWordWrap(false);
    // Ignored makes the layout disregard the width of the text, and with it the text no longer
    // counts in the least width of the panel.
    GamesTour.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    GamesOK.setText(QStringLiteral("OK"));
    Label7.setText(QStringLiteral("Ranking w turnieju"));
    Runda.setText(QStringLiteral("Runda"));
    Label4.setText(QStringLiteral("Wynik:"));
    Label5.setText(QStringLiteral("Gracz"));
    Label6.setText(QStringLiteral("Przeciwnik"));
    Label2.setText(QStringLiteral("Imię i nazwisko przeciwnika"));
    Label3.setText(QStringLiteral("Ranking"));
    GameAdd.setText(QStringLiteral("Dodaj grę"));
    GameDel.setText(QStringLiteral("Usuń grę"));
    GameModify.setText(QStringLiteral("Modyfikuj grę"));
    GamesLoad.setText(QStringLiteral("Wczytaj z pliku"));
    GamesList.setSelectionMode(QAbstractItemView::SingleSelection);
    GamesList.setUniformItemSizes(true);
    // Boxes for short numbers stay narrow, so the width added to Panel2 goes to the opponent's
    // name.
    for (QLineEdit* number : {&PlayerRank, &Round, &PlayerScore, &OppScore, &Rank}) {
        number->setMaximumWidth(70);
    }
    // Room for a long sample name measured in the box's own font, plus 12 pixels, so the least
    // width follows the font.
    Opponent.setMinimumWidth(
        Opponent.fontMetrics().horizontalAdvance(QStringLiteral("Wojciech Brzęczyszczykiewicz")) +
        12);

    LayButtonRow(gameButtonsLayout_, GameButtons, {&GameAdd, &GameDel, &GameModify, &GamesLoad});

    // Five columns, one for each box of a game: round, the two scores, the opponent's name and
    // rating. Row 2 holds the captions and row 3 the boxes below them, while Label4 spans columns
    // 1 and 2 above both scores. The list and the buttons span all five, so another column means
    // changing their spans too.
    panel2Layout_.addWidget(&GamesList, 0, 0, 1, 5);
    panel2Layout_.addWidget(&Label4, 1, 1, 1, 2);
    panel2Layout_.addWidget(&Runda, 2, 0);
    panel2Layout_.addWidget(&Label5, 2, 1);
    panel2Layout_.addWidget(&Label6, 2, 2);
    panel2Layout_.addWidget(&Label2, 2, 3);
    panel2Layout_.addWidget(&Label3, 2, 4);
    panel2Layout_.addWidget(&Round, 3, 0);
    panel2Layout_.addWidget(&PlayerScore, 3, 1);
    panel2Layout_.addWidget(&OppScore, 3, 2);
    panel2Layout_.addWidget(&Opponent, 3, 3);
    panel2Layout_.addWidget(&Rank, 3, 4);
    panel2Layout_.addWidget(&GameButtons, 4, 0, 1, 5);
    panel2Layout_.setRowStretch(0, 1);
    panel2Layout_.setColumnStretch(3, 1);
    Panel2.setLayout(&panel2Layout_);

    // The heading has the whole width; the rating stands beside the player's name.
    gamesPanelLayout_.addWidget(&GamesTour, 0, 0, 1, 3);
    gamesPanelLayout_.addWidget(&GamesPlayer, 1, 0);
    gamesPanelLayout_.addWidget(&Label7, 1, 1);
    gamesPanelLayout_.addWidget(&PlayerRank, 1, 2);
    gamesPanelLayout_.addWidget(&Panel2, 2, 0, 1, 3);
    gamesPanelLayout_.addWidget(&GamesOK, 3, 1, 1, 2, Qt::AlignRight);
    gamesPanelLayout_.setRowStretch(2, 1);
    // Column 0 takes the spare width, which keeps the rating and its label together at the right
    // edge.
    gamesPanelLayout_.setColumnStretch(0, 1);
    GamesPanel.setLayout(&gamesPanelLayout_);

    // Tab starts at GamesOK, which stands at the bottom, then goes through the boxes and buttons
    // and ends at the list. Where the cursor lands when the panel appears is decided apart from
    // this, by FirstBoxOf.
    QWidget* order[] = {&GamesOK, &PlayerRank, &Round,   &PlayerScore, &OppScore,  &Opponent,
                        &Rank,    &GameAdd,    &GameDel, &GameModify,  &GamesLoad, &GamesList};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// The window places its three panels by hand. Hidden ones are placed too, so that a panel shown
// later already fits.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    TourPanel.setGeometry(0, 0, size.width(), size.height());
    GamesPanel.setGeometry(0, 0, size.width(), size.height());
    MainPanel.setGeometry(MainPanelGeometry(size));
}

// In a window of 1000 by 700, with a layout that asks for 400 by 500, the width is 480, x is 500 -
// 240 = 260 and y is 315 - 250 = 65. At 1600 wide the share would be 768 and is cut to 640; at 600
// wide it would be 288 and is raised to 400. The height is the layout's own at any window size.
QRect TForm1::MainPanelGeometry(const QSize& window) const {
    const QSize least = MainPanel.sizeHint();
    // std::clamp needs a lower bound that is not above the upper one, hence the max: a layout that
    // asks for 700 gives 700 for both, and the panel goes past kMainPanelWidest rather than
    // squeezing its widgets.
    const int width = std::clamp(static_cast<int>(window.width() * kMainPanelShare), least.width(),
                                 std::max(least.width(), kMainPanelWidest));
    // In proportion, but never beyond an edge of a small window.
    const auto place = [](int room, double centre, int extent) {
        // The start is half the extent before the centre, held inside the window: with a room of
        // 500 and an extent of 500, 225 - 250 = -25 becomes 0. If the panel is larger than the
        // room, both bounds are 0, so its near edge stays in view and the far end is cut off.
        return std::clamp(static_cast<int>(room * centre) - extent / 2, 0,
                          std::max(0, room - extent));
    };
    return {place(window.width(), kMainPanelCentreX, width),
            place(window.height(), kMainPanelCentreY, least.height()), width, least.height()};
}

}  // namespace rach
