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

// Edits the games of state_.currentTour and the player's rating at it. TourGamesClick points
// currentTour at the selected tournament and fills the panel; after that the add, delete and
// modify handlers change its games at once, while the rating waits in its box until GamesOKClick
// takes it. List rows and games are matched by position alone, so each of those handlers rebuilds
// the list and selects a row anew. Adding and modifying share the same boxes, read and checked by
// GameFromBoxes.
const QString kFillAllBoxes = QStringLiteral("Proszę wypełnić wszystkie pola");
const QString kInvalidValues = QStringLiteral("Podano nieprawidłowe wartości");
const QString kInvalidRank = QStringLiteral("Podano nieprawidłową wartość rankingu gracza");

}  // namespace

void TForm1::ConnectGamesPanel() {
    LoadDialog = OpenFileOptions{
        QStringLiteral("Wczytaj partie z pliku"),
        QStringLiteral("Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)"),
        QStringLiteral("txt"), QStringLiteral(".")};
    // Both signals are needed: a click on the row already selected changes no selection, yet
    // should bring the game's stored values back into the boxes. A click on another row may fill
    // them twice, with the same values.
    connect(&GamesList, &QListWidget::itemClicked, this, [this] { Run(&TForm1::GamesListClick); });
    connect(&GamesList, &QListWidget::itemSelectionChanged, this,
            [this] { Run(&TForm1::GamesListClick); });
    connect(&GamesOK, &QPushButton::clicked, this, [this] { Run(&TForm1::GamesOKClick); });
    connect(&GameAdd, &QPushButton::clicked, this, [this] { Run(&TForm1::GameAddClick); });
    connect(&GameDel, &QPushButton::clicked, this, [this] { Run(&TForm1::GameDelClick); });
    connect(&GameModify, &QPushButton::clicked, this, [this] { Run(&TForm1::GameModifyClick); });
    connect(&GamesLoad, &QPushButton::clicked, this, [this] { Run(&TForm1::GamesLoadClick); });
}

// Leaves no row selected, so callers pick theirs afterwards. The blocker keeps clear() from
// running GamesListClick, which would empty the boxes the user has typed in.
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
    // Set before the calls below, since RefreshGamesList and StoredRankText read it.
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

// False means the rating was refused and the tournament keeps its old one.
bool TForm1::TakePlayerRank() {
    const auto rank = ReadPlayerRank(PlayerRank.text().toStdString());
    if (const RankInputError* error = std::get_if<RankInputError>(&rank)) {
        Refuse(*error == RankInputError::empty
                   ? QStringLiteral("Proszę podać ranking gracza w tym turnieju.")
                   : kInvalidRank,
               &PlayerRank);
        return false;
    }
    // Compared before the assignment, so that leaving the panel with the same rating does not
    // count as a change.
    if (state_.currentTour->rank != std::get<std::int32_t>(rank)) RecordsChanged();
    state_.currentTour->rank = std::get<std::int32_t>(rank);
    return true;
}

// A rating of 0 or less gives an empty text, as does having no tournament; 1450 gives "1450".
QString TForm1::StoredRankText() const {
    const Tour_* tour = state_.currentTour;
    return tour != nullptr && tour->rank > 0 ? QString::fromStdString(IntToStr(tour->rank))
                                             : QString();
}

// Compares texts, not numbers: "01450" differs from a stored 1450. A rating put in the box by
// GamesLoadClick counts as well until OK stores it.
bool TForm1::RankBoxDiffers() const {
    return GamesPanel.isVisible() && state_.currentTour != nullptr &&
           PlayerRank.text() != StoredRankText();
}

void TForm1::GamesOKClick() {
    if (!TakePlayerRank()) return;
    GamesPanel.hide();
    TourPanel.show();
}

// The ending for kInvalidValues, hence the leading space. Opponent is not listed because its only
// fault is being empty, which has another message; for it, or for a null box, the ending is empty.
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

// Goes through the boxes in the order listed and stops at the first that is empty, not a number or
// below its least value. A round of 0 is wrong while a score of 0 is fine. Null means that no box
// fails these tests.
QLineEdit* TForm1::FirstWrongGameBox() {
    struct Box {
        QLineEdit* box;
        std::int32_t least;  // smallest value allowed
    };
    for (const Box& b : {Box{&Round, 1}, Box{&PlayerScore, 0}, Box{&OppScore, 0}, Box{&Opponent, 0},
                         Box{&Rank, 1}}) {
        if (b.box->text().isEmpty()) return b.box;
        // A name only has to be non-empty, so its least value is not looked at.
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

// No value tells the caller to stop without touching the games; the boxes keep what was typed,
// ready for correction.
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
        // Found once, so the message names the same box that is handed to Refuse.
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
    // The place follows from the round, not from the end of the list, and the returned position is
    // also the row to select.
    const std::size_t position = InsertGameByRound(state_.currentTour->games, single);
    RecordsChanged();
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
    // The next game usually has the same round: its opponent comes next.
    Opponent.setFocus(Qt::OtherFocusReason);
    // With the old name selected, typing replaces it.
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
    // The row above takes over the selection: deleting row 3 selects row 2, and deleting row 0
    // passes -1, which selects nothing.
    SelectRowQuietly(GamesList, index - 1);
    // Called directly because the quiet selection does not fill the boxes.
    GamesListClick();
    if (index == 0) ClearGameBoxes();
}

// With no row selected the boxes are emptied, so they do not show a game that is no longer chosen.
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
    // Read before the list is touched, so refused input leaves the game where it was.
    std::optional<Game_> changed = GameFromBoxes();
    if (!changed) return;
    Games& games = state_.currentTour->games;
    Games single;
    // Takes the game out of the list without copying it. It has to leave before InsertGameByRound,
    // or the tournament would hold both the old and the changed game.
    single.splice(single.begin(), games, GameAt(games, index));
    single.front() = std::move(*changed);
    RecordsChanged();
    // The round may have changed, so the game may land elsewhere: one moved from round 5 to round
    // 2 goes up the list, and the selection follows it.
    const std::size_t position = InsertGameByRound(games, single);
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
}

}  // namespace rach
