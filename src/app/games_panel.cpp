// GamesPanel's handlers: the games of one tournament, the player's rating at it, and the
// import of the player's games from a tournament listing.

#include "app/games_panel.h"

#include <string>
#include <variant>

#include <QFileInfo>

#include "app/listing_dialog.h"
#include "app/panel_look.h"
#include "app/user_settings.h"
#include "app/widget_text.h"
#include "base/number_text.h"
#include "base/text.h"
#include "editing/game_input.h"
#include "editing/game_list.h"
#include "import/import_messages.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach {

namespace {

const QString kFillAllBoxes = QStringLiteral("Proszę wypełnić wszystkie pola");
const QString kInvalidValues = QStringLiteral("Podano nieprawidłowe wartości");
const QString kInvalidRank = QStringLiteral("Podano nieprawidłową wartość rankingu gracza");

// "1 grę", "3 gry", "5 gier", "22 gry", "25 gier".
QString GamesCount(std::size_t count) {
    // Only 1 itself takes the singular, so 21 gives "gier". Endings 2 to 4 take "gry" unless the
    // last two digits are 12 to 14: 22 has tens 22 and ones 2 and gives "gry", while 112 has tens
    // 12 and gives "gier".
    const std::size_t tens = count % 100;
    const std::size_t ones = count % 10;
    const char* word = count == 1                                             ? "grę"
                       : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "gry"
                                                                              : "gier";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

}  // namespace

// Rebuilds the list from tour_, one line per game in the order of the games, so a row number is
// also a game's position in the tournament. GameDelClick, GameModifyClick and GamesListClick find
// their game by that number. No row is selected afterwards, so callers select one after the
// refresh, not before it.
void GamesPanel::RefreshGamesList() {
    // Without the blocker, clearing the list could emit itemSelectionChanged and run
    // GamesListClick while list and games do not match.
    const QSignalBlocker blocker(GamesList);
    GamesList.clear();
    for (const Game_& game : tour_->games) {
        GamesList.addItem(ToWidgetText(GameListLine(game)));
    }
    SelectRowQuietly(GamesList, -1);
}

// tour_ is set first, because RefreshGamesList and StoredRankText read it. The panel keeps the
// pointer, not a copy, so the tournament has to outlive its stay here or be dropped through
// Forget. There must be a current player, whose name is read without a check.
void GamesPanel::Open(Tour_& tour) {
    tour_ = &tour;
    GamesPlayer.setText(ToWidgetText(host_.CurrentPlayer()->name));
    GamesTour.setText(ToWidgetText(tour.name + " - " + host_.dates().LongDate(tour.date)));
    GamesTour.setToolTip(GamesTour.text());
    RefreshGamesList();
    ClearGameBoxes();
    PlayerRank.setText(StoredRankText());
}

// Returns false after the refusal has been told, with the tournament unchanged and the box left as
// typed.
bool GamesPanel::TakePlayerRank() {
    const auto rank = ReadPlayerRank(PlayerRank.text().toStdString());
    if (const RankInputError* error = std::get_if<RankInputError>(&rank)) {
        host_.Refuse(*error == RankInputError::empty
                         ? QStringLiteral("Proszę podać ranking gracza w tym turnieju.")
                         : kInvalidRank,
                     &PlayerRank);
        return false;
    }
    // Compared before the assignment, so leaving the panel with an unchanged rating does not mark
    // the records as changed.
    if (tour_->rank != std::get<std::int32_t>(rank)) host_.RecordsChanged();
    tour_->rank = std::get<std::int32_t>(rank);
    return true;
}

// A rating of 0 or below stands for none and shows as an empty box: 1500 gives "1500", 0 gives "".
QString GamesPanel::StoredRankText() const {
    const Tour_* tour = tour_;
    return tour != nullptr && tour->rank > 0 ? QString::fromStdString(IntToStr(tour->rank))
                                             : QString();
}

// Compares texts, not numbers: "01500" typed over a stored 1500 counts as different. A hidden
// panel reports no difference, whatever was left in its box.
bool GamesPanel::RankBoxDiffers() const {
    return isVisible() && tour_ != nullptr && PlayerRank.text() != StoredRankText();
}

// Also reached by Escape and by Enter in the rating box. A refused rating keeps the panel open, so
// the user cannot leave with a value that was not stored.
void GamesPanel::GamesOKClick() {
    if (!TakePlayerRank()) return;
    host_.Show(Panel::tours);
}

// The opponent's box is left out of the table, since it holds no number. For it, and for a null
// pointer, the result is empty and the refusal keeps only its general sentence.
QString GamesPanel::GameBoxNamed(const QLineEdit* box) const {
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

bool GamesPanel::AnyGameBoxEmpty() const {
    for (const QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) {
        if (box->text().isEmpty()) return true;
    }
    return false;
}

// Returns null when every box passes. For a round of "0" it returns &Round, as 0 is below the
// least value 1, while a score of "0" passes.
QLineEdit* GamesPanel::FirstWrongGameBox() {
    struct Box {
        QLineEdit* box;
        std::int32_t least;  // smallest value allowed
    };
    for (const Box& b : {Box{&Round, 1}, Box{&PlayerScore, 0}, Box{&OppScore, 0}, Box{&Opponent, 0},
                         Box{&Rank, 1}}) {
        // Emptiness is tested before the opponent's box is skipped, so an empty name is still
        // found; a name that is filled in has no number to check.
        if (b.box->text().isEmpty()) return b.box;
        if (b.box == &Opponent) continue;
        const std::optional<std::int32_t> value = StrToIntStrict(b.box->text().toStdString());
        if (!value || *value < b.least) return b.box;
    }
    return nullptr;
}

void GamesPanel::ClearGameBoxes() {
    for (QLineEdit* box : {&Round, &PlayerScore, &OppScore, &Opponent, &Rank}) box->clear();
}

void GamesPanel::ShowGameInBoxes(const Game_& game) {
    Round.setText(QString::fromStdString(IntToStr(game.round)));
    PlayerScore.setText(QString::fromStdString(IntToStr(game.score)));
    OppScore.setText(QString::fromStdString(IntToStr(game.opponentScore)));
    Rank.setText(QString::fromStdString(IntToStr(game.opponentRank)));
    Opponent.setText(ToWidgetText(std::string(game.opponent)));
}

// Turns the boxes into a game, or tells the refusal and returns nothing. It changes no records, so
// the callers can run it before they touch the list of games.
std::optional<Game_> GamesPanel::GameFromBoxes() {
    // Asked over all boxes first: a wrong round together with an empty rating is told as a missing
    // value, not as an invalid one.
    if (AnyGameBoxEmpty()) {
        host_.Refuse(kFillAllBoxes, FirstWrongGameBox());
        return std::nullopt;
    }
    const std::optional<std::string> opponent = host_.Typed(Opponent.text(), &Opponent);
    if (!opponent) return std::nullopt;
    // Numbers stay UTF-8: a character outside ASCII is no digit either way.
    const std::string round = Round.text().toStdString();
    const std::string score = PlayerScore.text().toStdString();
    const std::string oppScore = OppScore.text().toStdString();
    const std::string rank = Rank.text().toStdString();
    const auto game = ReadGame(GameFields{round, score, oppScore, *opponent, rank});
    if (const GameInputError* error = std::get_if<GameInputError>(&game)) {
        // ReadGame tells only the kind of error, so the box to name and to point at is looked up
        // separately. It may be null, which GameBoxNamed accepts.
        QLineEdit* wrong = FirstWrongGameBox();
        host_.Refuse(*error == GameInputError::emptyField ? kFillAllBoxes
                                                          : kInvalidValues + GameBoxNamed(wrong),
                     wrong);
        return std::nullopt;
    }
    return std::get<Game_>(game);
}

// The boxes keep what was typed, so a series of games from one round needs only the fields that
// differ.
void GamesPanel::GameAddClick() {
    std::optional<Game_> game = GameFromBoxes();
    if (!game) return;
    // The game goes in as a list of one, the form InsertGameByRound takes; GameModifyClick hands
    // over its game in the same way.
    Games single;
    single.push_back(std::move(*game));
    const std::size_t position = InsertGameByRound(tour_->games, single);
    host_.RecordsChanged();
    // The refresh drops the selection, so the new game's row is selected only after it.
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
    // The next game usually has the same round: its opponent comes next.
    Opponent.setFocus(Qt::OtherFocusReason);
    Opponent.selectAll();
}

// Only an explicit yes deletes, and no is the preset answer. The selection then moves to the row
// above: after row 3 it is row 2, after row 0 there is none.
void GamesPanel::GameDelClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) return;
    if (host_.dialogs().Message(QStringLiteral("Czy na pewno usunąć grę?"),
                                QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                                MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    Games& games = tour_->games;
    games.erase(GameAt(games, index));
    host_.RecordsChanged();
    RefreshGamesList();
    SelectRowQuietly(GamesList, index - 1);
    // Called directly so that the boxes show the newly selected game and not the deleted one.
    GamesListClick();
    if (index == 0) ClearGameBoxes();
}

// Copies the selected game into the boxes, overwriting what was typed there; without a selection
// it empties them.
void GamesPanel::GamesListClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) {
        ClearGameBoxes();
        return;
    }
    ShowGameInBoxes(*GameAt(tour_->games, index));
}

void GamesPanel::GameModifyClick() {
    const int index = SelectedRow(GamesList);
    if (index < 0) {
        ClearGameBoxes();
        return;
    }
    // Read before the game is taken out of the list, so a refusal leaves the tournament as it was.
    std::optional<Game_> changed = GameFromBoxes();
    if (!changed) return;
    Games& games = tour_->games;
    Games single;
    // The game's node is taken out, given the new values and inserted again, because a changed
    // round may change its place: a game moved from round 2 to round 5 has to go after those of
    // round 4.
    single.splice(single.begin(), games, GameAt(games, index));
    single.front() = std::move(*changed);
    host_.RecordsChanged();
    const std::size_t position = InsertGameByRound(games, single);
    RefreshGamesList();
    SelectRowQuietly(GamesList, static_cast<int>(position));
}

// Replaces all games of the tournament with those of the current player in a listing. Up to the
// confirmation every way out leaves games and boxes alone; only the remembered folder changes.
void GamesPanel::GamesLoadClick() {
    const std::optional<QString> fileName = host_.dialogs().OpenFile(
        ListingDialog(QStringLiteral("Wczytaj partie z pliku"), host_.state().startDirectory));
    if (!fileName) return;
    // Remembered before the file is read, so the next dialog opens there even when this file
    // proves unreadable or wrong.
    RememberImportFolder(QFileInfo(*fileName).absolutePath());
    import::ListingSection section;
    try {
        section =
            import::ReadListing(PathFromUtf8(fileName->toStdString()), host_.CurrentPlayer()->name);
    } catch (const FileError&) {
        host_.dialogs().Message(QStringLiteral("Błąd otwarcia pliku."), QStringLiteral("Błąd"),
                                MessageButtons::ok);
        return;
    }
    if (!section.found) {
        // Nothing changes, the boxes neither: the user may have picked the wrong file.
        // Another player's listing, or no listing at all: told apart.
        const QString notAListing = NotAListingText(*fileName);
        host_.dialogs().Message(
            notAListing.isEmpty()
                ? QString::fromUtf8(import::NoSectionMessage(host_.CurrentPlayer()->name))
                : notAListing + QStringLiteral(" Partie turnieju pozostały bez zmian."),
            QStringLiteral("Uwaga"), MessageButtons::ok);
        return;
    }
    const std::size_t replaced = tour_->games.size();
    // An empty tournament has nothing to lose and is filled without a question. The three texts go
    // into one arg call, so a "%2" inside a tournament's name is not taken for a placeholder.
    if (replaced > 0 &&
        host_.dialogs().Message(QStringLiteral("Turniej „%1” ma już %2. Czy na pewno zastąpić je "
                                               "partiami z pliku „%3”?")
                                    .arg(ToWidgetText(std::string(tour_->name)),
                                         GamesCount(replaced), QFileInfo(*fileName).fileName()),
                                QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
                                MessageAnswer::no) != MessageAnswer::yes) {
        return;
    }
    // The rating waits in its box; the tournament takes it when the panel is left with OK.
    PlayerRank.setText(QString::fromStdString(IntToStr(section.rank)));
    // The rating, the message and the count are all taken from the section before it is moved into
    // the tournament; afterwards its contents can no longer be relied on.
    const std::string skipped = import::SkippedLinesMessage(section);
    const std::size_t read = section.games.size();
    import::ApplySection(*tour_, std::move(section));
    host_.RecordsChanged();
    RefreshGamesList();
    ClearGameBoxes();
    // Said either way: a read that took every line and one that skipped some look alike.
    const QString done = QStringLiteral("Wczytano %1 z pliku „%2”.")
                             .arg(GamesCount(read), QFileInfo(*fileName).fileName());
    host_.dialogs().Message(
        skipped.empty() ? done + QStringLiteral(" Nie pominięto żadnego wiersza.")
                        : done + u' ' + QString::fromUtf8(skipped),
        skipped.empty() ? QStringLiteral("Informacja") : QStringLiteral("Uwaga"),
        MessageButtons::ok);
}

}  // namespace rach
