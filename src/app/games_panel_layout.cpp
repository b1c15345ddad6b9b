// GamesPanel's widgets, their look and their keys: laid out top to bottom and left to right, so
// that Tab follows what the eye reads, in Qt layouts that give what a larger window adds to the
// list and the opponent's box.

#include <QKeySequence>

#include "app/games_panel.h"
#include "app/panel_look.h"

namespace rach {

// Build comes first: it gives the widgets their places, and Connect then attaches handlers and
// sets the first state of the buttons.
GamesPanel::GamesPanel(PanelHost& host, QWidget& window) : QFrame(&window), host_(host) {
    setObjectName(QStringLiteral("GamesPanel"));
    Build();
    Connect();
}

// The watch started in Connect calls back into this panel, so it is ended while the list and the
// buttons it touches still exist.
GamesPanel::~GamesPanel() {
    // The members go one by one.
    EndWatch(GamesList, *this);
}

// Gives every member widget its parent, look, text and grid cell. It connects nothing, so filling
// the widgets here runs no handler.
void GamesPanel::Build() {
    PaintPanel(*this);
    PaintInset(Panel2);
    Place(*this, {{&GamesTour, "GamesTour"},
                  {&GamesPlayer, "GamesPlayer"},
                  {&Label7, "Label7"},
                  {&PlayerRank, "PlayerRank"},
                  {&Panel2, "Panel2"},
                  {&GamesOK, "GamesOK"}});
    Place(Panel2, {{&GamesList, "GamesList"},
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
                   {&GameButtons, "GameButtons"}});
    // The four buttons sit in a container of their own, which takes a single cell of the grid.
    // Their widths therefore do not push the columns of the boxes above them apart.
    Place(GameButtons, {{&GameAdd, "GameAdd"},
                        {&GameDel, "GameDel"},
                        {&GameModify, "GameModify"},
                        {&GamesLoad, "GamesLoad"}});
    PaintBoxes({&PlayerRank, &Round, &PlayerScore, &OppScore, &Opponent, &Rank, &GamesList});
    GamesList.setFont(ListFont());

    GamesTour.setFont(PixelFont(font(), 19, true));
    GamesPlayer.setFont(PixelFont(font(), 16));
    // A name longer than the window loses its end (the tooltip keeps it) rather than widening
    // the window.
    GamesTour.setWordWrap(false);
    // Ignored makes the layout disregard the width the text would like, so the label takes what
    // the window gives and ElidingLabel cuts the rest. Open puts the whole text in the tooltip.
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
    NameBox(Label7, PlayerRank);
    NameBox(Runda, Round);
    NameBox(Label5, PlayerScore);
    NameBox(Label6, OppScore);
    NameBox(Label2, Opponent);
    NameBox(Label3, Rank);
    // The two score boxes share the heading "Wynik:": each is named with it.
    PlayerScore.setAccessibleName(QStringLiteral("Wynik: Gracz"));
    OppScore.setAccessibleName(QStringLiteral("Wynik: Przeciwnik"));
    GamesList.setAccessibleName(QStringLiteral("Partie w turnieju"));
    GamesList.setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets Qt measure one line and use its height for all, which holds as long as every game is a
    // single line in the same font.
    GamesList.setUniformItemSizes(true);
    // Numbers need little room: the five boxes stop at 70 pixels, and what a wider window adds
    // goes to the opponent's name.
    for (QLineEdit* number : {&PlayerRank, &Round, &PlayerScore, &OppScore, &Rank}) {
        number->setMaximumWidth(70);
    }
    // The least width is measured from a long sample name in the box's own font, plus 12 pixels,
    // so it follows the font instead of being a fixed number.
    Opponent.setMinimumWidth(
        Opponent.fontMetrics().horizontalAdvance(QStringLiteral("Wojciech Brzęczyszczykiewicz")) +
        12);
    const QString walkover = QStringLiteral(
        "Walkower wpisz jako wynik 400:1 (wygrany) albo 1:400 (przegrany).\n"
        "Strona rywala pokazuje go jako „WALKOWER 400:1” i nie liczy go do stanu rywalizacji,\n"
        "rekordy go pomijają, a podsumowanie turniejów liczy go jak każdą partię.");
    PlayerScore.setToolTip(walkover);
    OppScore.setToolTip(walkover);

    LayButtonRow(gameButtonsLayout_, GameButtons, {&GameAdd, &GameDel, &GameModify, &GamesLoad});

    // The grid has five columns, one for each game box, with captions in row 2 and boxes in row 3.
    // The list above and the buttons below span all five.
    panel2Layout_.addWidget(&GamesList, 0, 0, 1, 5);
    // The shared heading spans columns 1 and 2, just above the captions of the two scores.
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
    // Row 0 is the list and column 3 the opponent's box: they alone have a stretch, so they
    // receive the extra height and width.
    panel2Layout_.setRowStretch(0, 1);
    panel2Layout_.setColumnStretch(3, 1);
    Panel2.setLayout(&panel2Layout_);

    // The heading has the whole width; the rating stands beside the player's name.
    gamesPanelLayout_.addWidget(&GamesTour, 0, 0, 1, 3);
    gamesPanelLayout_.addWidget(&GamesPlayer, 1, 0);
    gamesPanelLayout_.addWidget(&Label7, 1, 1);
    gamesPanelLayout_.addWidget(&PlayerRank, 1, 2);
    gamesPanelLayout_.addWidget(&Panel2, 2, 0, 1, 3);
    // Spans the two columns of the rating and its caption and keeps to their right edge, so the
    // button is not stretched across them.
    gamesPanelLayout_.addWidget(&GamesOK, 3, 1, 1, 2, Qt::AlignRight);
    // Row 2 holds the inner panel, which passes the height on to the list. Column 0 holds the
    // player's name, so the rating stays at the right.
    gamesPanelLayout_.setRowStretch(2, 1);
    gamesPanelLayout_.setColumnStretch(0, 1);
    setLayout(&gamesPanelLayout_);

    // The list comes last although it is drawn above the boxes: Tab leads from the rating straight
    // into the game's fields. OK stands before the rating, one Shift+Tab away from the box where
    // the panel starts.
    ChainTabOrder({&GamesOK, &PlayerRank, &Round, &PlayerScore, &OppScore, &Opponent, &Rank,
                   &GameAdd, &GameDel, &GameModify, &GamesLoad, &GamesList});
}

// Each control's handler goes through Run and so through the host's RunGuarded; a new connection
// should do the same and not call its handler directly.
void GamesPanel::Connect() {
    // Each letter occurs in its button's caption and is used once on this panel; a new button
    // needs a letter that is still free.
    const std::pair<QAbstractButton*, QChar> keys[] = {{&GameAdd, u'D'},
                                                       {&GameDel, u'U'},
                                                       {&GameModify, u'M'},
                                                       {&GamesLoad, u'W'},
                                                       {&GamesOK, u'O'}};
    for (const auto& [button, letter] : keys) SetAccessKey(*button, letter);

    // Both signals are needed. Moving with the arrow keys changes the selection without a click,
    // and a click on the row already selected changes no selection but should fill the boxes again
    // after they were edited.
    connect(&GamesList, &QListWidget::itemClicked, this,
            [this] { Run(&GamesPanel::GamesListClick); });
    connect(&GamesList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&GamesPanel::GamesListClick); });
    connect(&GamesOK, &QPushButton::clicked, this, [this] { Run(&GamesPanel::GamesOKClick); });
    connect(&GameAdd, &QPushButton::clicked, this, [this] { Run(&GamesPanel::GameAddClick); });
    connect(&GameDel, &QPushButton::clicked, this, [this] { Run(&GamesPanel::GameDelClick); });
    connect(&GameModify, &QPushButton::clicked, this,
            [this] { Run(&GamesPanel::GameModifyClick); });
    connect(&GamesLoad, &QPushButton::clicked, this, [this] { Run(&GamesPanel::GamesLoadClick); });
    // Enter in a game box adds a game, even while a row is selected; changing the selected one
    // takes the button or its access key.
    for (QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) {
        connect(box, &QLineEdit::returnPressed, this, [this] { Run(&GamesPanel::GameAddClick); });
    }
    connect(&PlayerRank, &QLineEdit::returnPressed, this,
            [this] { Run(&GamesPanel::GamesOKClick); });

    // Escape returns as OK does, with the same check of the rating.
    returnShortcut_ = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), this);
    // The shortcut answers only while the focus is in this panel or one of its children, so Escape
    // elsewhere in the window keeps its own meaning.
    returnShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(returnShortcut_.get(), &QShortcut::activated, this, [this] {
        if (isVisible()) Run(&GamesPanel::GamesOKClick);
    });

    WatchSelection(GamesList, *this, [this] { UpdateSelectionButtons(); });
    // No selection has changed yet, so the first state is set by hand: an empty list starts with
    // both buttons disabled.
    UpdateSelectionButtons();
}

// Adding and loading need no selected game, so those two buttons are left as they are.
void GamesPanel::UpdateSelectionButtons() {
    const bool game = SelectedRow(GamesList) >= 0;
    for (QPushButton* button : {&GameDel, &GameModify}) button->setEnabled(game);
}

void GamesPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Every tournament, new or not, starts in the first box read: the rating, then the game in
    // the order of its boxes. Its text is selected, so that the rating is typed over or kept.
    PlayerRank.setFocus(Qt::TabFocusReason);
    PlayerRank.selectAll();
}

}  // namespace rach
