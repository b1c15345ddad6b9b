// GamesPanel: the games of one tournament and the player's rating at it.

#include <variant>

#include "app/tform1.h"
#include "app/widget_text.h"
#include "base/number_text.h"
#include "base/text.h"
#include "editing/game_input.h"
#include "editing/game_list.h"
#include "editing/tour_list.h"

namespace rach {

namespace {

const QString kFillAllBoxes = QStringLiteral("Proszę wypełnić wszystkie pola");
const QString kInvalidValues = QStringLiteral("Podano nieprawidłowe wartości");
const QString kInvalidRank = QStringLiteral("Podano nieprawidłową wartość rankingu gracza");

}  // namespace

void TForm1::BuildGamesPanel() {
    using Named = std::pair<QWidget*, const char*>;
    for (auto [widget, name] : std::initializer_list<Named>{{&GamesTour, "GamesTour"},
                                                            {&GamesPlayer, "GamesPlayer"},
                                                            {&GamesOK, "GamesOK"},
                                                            {&Label7, "Label7"},
                                                            {&PlayerRank, "PlayerRank"},
                                                            {&Panel2, "Panel2"}}) {
        widget->setParent(&GamesPanel);
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (auto [widget, name] : std::initializer_list<Named>{{&Runda, "Runda"},
                                                            {&Round, "Round"},
                                                            {&Label4, "Label4"},
                                                            {&Label5, "Label5"},
                                                            {&PlayerScore, "PlayerScore"},
                                                            {&Label6, "Label6"},
                                                            {&OppScore, "OppScore"},
                                                            {&Label2, "Label2"},
                                                            {&Opponent, "Opponent"},
                                                            {&Label3, "Label3"},
                                                            {&Rank, "Rank"},
                                                            {&GameButtons, "GameButtons"},
                                                            {&GamesList, "GamesList"}}) {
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
    GamesTour.setWordWrap(true);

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
    for (QLineEdit* number : {&PlayerRank, &Round, &PlayerScore, &OppScore, &Rank}) {
        number->setMaximumWidth(70);
    }

    gameButtonsLayout_.setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {&GameAdd, &GameDel, &GameModify, &GamesLoad}) {
        gameButtonsLayout_.addWidget(button);
    }
    // A wide window widens the list and the name box, not the buttons.
    gameButtonsLayout_.addStretch(1);
    GameButtons.setLayout(&gameButtonsLayout_);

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
    gamesPanelLayout_.setColumnStretch(0, 1);
    GamesPanel.setLayout(&gamesPanelLayout_);

    QWidget* order[] = {&GamesOK, &PlayerRank, &Round,   &PlayerScore, &OppScore,  &Opponent,
                        &Rank,    &GameAdd,    &GameDel, &GameModify,  &GamesLoad, &GamesList};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    LoadDialog = OpenFileOptions{
        QStringLiteral("Wczytaj partie z pliku"),
        QStringLiteral("Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)"),
        QStringLiteral("txt"), QStringLiteral(".")};
}

void TForm1::ConnectGamesPanel() {
    connect(&GamesList, &QListWidget::itemClicked, this, [this] { Run(&TForm1::GamesListClick); });
    connect(&GamesList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&TForm1::GamesListClick); });
    connect(&GamesOK, &QPushButton::clicked, this, [this] { Run(&TForm1::GamesOKClick); });
    connect(&GameAdd, &QPushButton::clicked, this, [this] { Run(&TForm1::GameAddClick); });
    connect(&GameDel, &QPushButton::clicked, this, [this] { Run(&TForm1::GameDelClick); });
    connect(&GameModify, &QPushButton::clicked, this, [this] { Run(&TForm1::GameModifyClick); });
    connect(&GamesLoad, &QPushButton::clicked, this, [this] { Run(&TForm1::GamesLoadClick); });
}

void TForm1::RefreshGamesList() {
    const QSignalBlocker blocker(GamesList);
    GamesList.clear();
    for (const Game_& game : state_.currentTour->games) {
        GamesList.addItem(ToWidgetText(GameListLine(game)));
    }
    SelectRowQuietly(GamesList, -1);
}

void TForm1::TourGamesClick() {
    const int index = SelectedRow(TourList);
    if (index < 0) return;
    Tour_& tour = *TourAt(state_.currentPlayer->tours, index);
    state_.currentTour = &tour;
    GamesPlayer.setText(ToWidgetText(state_.currentPlayer->name));
    GamesTour.setText(ToWidgetText(tour.name + " - " + dates_.LongDate(tour.date)));
    GamesTour.setToolTip(GamesTour.text());
    RefreshGamesList();
    ClearGameBoxes();
    PlayerRank.setText(StoredRankText());
    GamesPanel.show();
    TourPanel.hide();
}

bool TForm1::TakePlayerRank() {
    const auto rank = ReadPlayerRank(PlayerRank.text().toStdString());
    if (const RankInputError* error = std::get_if<RankInputError>(&rank)) {
        Refuse(*error == RankInputError::empty
                   ? QStringLiteral("Proszę podać ranking gracza w tym turnieju.")
                   : kInvalidRank,
               &PlayerRank);
        return false;
    }
    if (state_.currentTour->rank != std::get<std::int32_t>(rank)) RecordsChanged();
    state_.currentTour->rank = std::get<std::int32_t>(rank);
    return true;
}

QString TForm1::StoredRankText() const {
    const Tour_* tour = state_.currentTour;
    return tour != nullptr && tour->rank > 0 ? QString::fromStdString(IntToStr(tour->rank))
                                             : QString();
}

bool TForm1::RankBoxDiffers() const {
    return GamesPanel.isVisible() && state_.currentTour != nullptr &&
           PlayerRank.text() != StoredRankText();
}

void TForm1::GamesOKClick() {
    if (!TakePlayerRank()) return;
    GamesPanel.hide();
    TourPanel.show();
}

QString TForm1::GameBoxNamed(const QLineEdit* box) const {
    const std::pair<const QLineEdit*, QString> names[] = {
        {&Round, QStringLiteral("Runda")},
        {&PlayerScore, QStringLiteral("Wynik: Gracz")},
        {&OppScore, QStringLiteral("Wynik: Przeciwnik")},
        {&Rank, QStringLiteral("Ranking")},
    };
    for (const auto& [named, name] : names)
        if (named == box) return QStringLiteral(" w polu „%1”.").arg(name);
    return QString();
}

bool TForm1::AnyGameBoxEmpty() const {
    for (const QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) {
        if (box->text().isEmpty()) return true;
    }
    return false;
}

QLineEdit* TForm1::FirstWrongGameBox() {
    struct Box {
        QLineEdit* box;
        std::int32_t least;  // smallest value allowed
    };
    for (const Box& b : {Box{&Round, 1}, Box{&PlayerScore, 0}, Box{&OppScore, 0}, Box{&Opponent, 0},
                         Box{&Rank, 1}}) {
        if (b.box->text().isEmpty()) return b.box;
        if (b.box == &Opponent) continue;
        const std::optional<std::int32_t> value = StrToIntStrict(b.box->text().toStdString());
        if (!value || *value < b.least) return b.box;
    }
    return nullptr;
}

void TForm1::ClearGameBoxes() {
    for (QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) box->clear();
}

void TForm1::ShowGameInBoxes(const Game_& game) {
    Round.setText(QString::fromStdString(IntToStr(game.round)));
    PlayerScore.setText(QString::fromStdString(IntToStr(game.score)));
    OppScore.setText(QString::fromStdString(IntToStr(game.opponentScore)));
    Rank.setText(QString::fromStdString(IntToStr(game.opponentRank)));
    Opponent.setText(ToWidgetText(game.opponent));
}

std::optional<Game_> TForm1::GameFromBoxes() {
    if (AnyGameBoxEmpty()) {
        Refuse(kFillAllBoxes, FirstWrongGameBox());
        return std::nullopt;
    }
    const std::optional<std::string> opponent = Typed(Opponent.text(), &Opponent);
    if (!opponent) return std::nullopt;
    // Numbers stay UTF-8: a character outside ASCII is no digit either way.
    const std::string round = Round.text().toStdString();
    const std::string score = PlayerScore.text().toStdString();
    const std::string oppScore = OppScore.text().toStdString();
    const std::string rank = Rank.text().toStdString();
    const auto game = ReadGame(GameFields{round, score, oppScore, *opponent, rank});
    if (const GameInputError* error = std::get_if<GameInputError>(&game)) {
        QLineEdit* wrong = FirstWrongGameBox();
        Refuse(*error == GameInputError::emptyField ? kFillAllBoxes
                                                    : kInvalidValues + GameBoxNamed(wrong),
               wrong);
        return std::nullopt;
    }
    return std::get<Game_>(game);
}

void TForm1::GameAddClick() {
    std::optional<Game_> game = GameFromBoxes();
    if (!game) return;
    Games single;
    single.push_back(std::move(*game));
    const std::size_t position = InsertGameByRound(state_.currentTour->games, single);
    RecordsChanged();
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
    // The next game usually has the same round: its opponent comes next.
    Opponent.setFocus(Qt::OtherFocusReason);
    Opponent.selectAll();
}

void TForm1::GameDelClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) return;
    if (dialogs_.Message(QStringLiteral("Czy na pewno usunąć grę?"),
                         QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                         MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    Games& games = state_.currentTour->games;
    games.erase(GameAt(games, index));
    RecordsChanged();
    RefreshGamesList();
    SelectRowQuietly(GamesList, index - 1);
    GamesListClick();
    if (index == 0) ClearGameBoxes();
}

void TForm1::GamesListClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) {
        ClearGameBoxes();
        return;
    }
    ShowGameInBoxes(*GameAt(state_.currentTour->games, index));
}

void TForm1::GameModifyClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) {
        ClearGameBoxes();
        return;
    }
    std::optional<Game_> changed = GameFromBoxes();
    if (!changed) return;
    Games& games = state_.currentTour->games;
    Games single;
    single.splice(single.begin(), games, GameAt(games, index));
    single.front() = std::move(*changed);
    RecordsChanged();
    const std::size_t position = InsertGameByRound(games, single);
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
}

}  // namespace rach
