// GamesPanel: opening a tournament, the player's rating, adding, deleting and changing games.

#include "form_fixture.h"

namespace rach::testing {
namespace {

// The fixture stages a player with two tournaments and opens GamesPanel on one of them, so that
// each test starts from a known list. Tests then type into the five boxes or select a line, press
// a button, and check three things that must agree: the games of the current tournament, the lines
// of GamesList and the selected row. The fixture's own helpers read or fill the boxes in one fixed
// order. Every message a click raises is taken before the next click, so that one message is never
// mistaken for another.
class GamesEditingTest : public FormTest {
protected:
    // Jan's tournament "Open" (rating 0) with games of rounds 1, 2, 2 and 4, and "Puchar"
    // (rating 132) without games.
    TForm1& OpenGames(int tournament = 0) {
        // After the name and the folder come the number of tournaments and, for each one, its
        // number of games and name, the date and the rating. "2 4 Open" is two tournaments, the
        // first with four games. A game is the opponent, round, opponent's rating and the two
        // scores, so Ala's is round 1, rating 100, 300:200.
        WriteDatabase(
            "Jan\njan\n2 4 Open\n5.03.2024\n0 Ala\n1 100 300 200 Bea\n2 110 250 260 Cyd\n2 120 "
            "400 1 Dan\n4 130 0 0 0 Puchar\n20.03.2024\n132 ");
        Open();
        OpenPlayer("Jan", "jan");
        form->tourPanel().TourList.setCurrentRow(tournament);
        form->tourPanel().TourGames.click();
        EXPECT_EQ(VisiblePanel(), &form->gamesPanel());
        return *form;
    }

    // Each name is followed by a comma, so one comparison covers the order and the number of
    // games. A tournament without games gives an empty string.
    std::string Opponents() {
        std::string names;
        for (const Game_& game : form->currentTour()->games) names += game.opponent + ",";
        return names;
    }

    // Fills the boxes without pressing anything. The scores come before the opponent and the
    // rating, unlike in a line of the list, where the rating stands before the scores.
    void Type(const char* round, const char* score, const char* oppScore, const QString& opponent,
              const char* rank) {
        form->gamesPanel().Round.setText(round);
        form->gamesPanel().PlayerScore.setText(score);
        form->gamesPanel().OppScore.setText(oppScore);
        form->gamesPanel().Opponent.setText(opponent);
        form->gamesPanel().Rank.setText(rank);
    }

    // The order is that of Type, so what was typed can be compared directly with what the boxes
    // hold later.
    std::vector<QString> Boxes() {
        return {form->gamesPanel().Round.text(), form->gamesPanel().PlayerScore.text(),
                form->gamesPanel().OppScore.text(), form->gamesPanel().Opponent.text(),
                form->gamesPanel().Rank.text()};
    }
};

// Five default QStrings, one for each box. A null QString compares equal to the empty text of a
// box.
const std::vector<QString> kEmptyBoxes(5);

TEST_F(GamesEditingTest, OpeningATournamentFillsThePanel) {
    TForm1& window = OpenGames();
    // The addresses are compared, not the values: editing works on the player's own record, so a
    // change needs no copying back.
    EXPECT_EQ(window.currentTour(), &window.currentPlayer()->tours.front());
    EXPECT_EQ(window.gamesPanel().GamesTour.text(), "Open - 5 marca 2024");
    EXPECT_EQ(window.gamesPanel().GamesPlayer.text(), "Jan");
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "") << "rating 0 shows as an empty box";
    // The round takes two places, the name is padded to 22 and the rating is right-aligned. The
    // player's score is right-aligned before the colon and the opponent's left-aligned after it,
    // which leaves "400:1" with two trailing blanks.
    EXPECT_EQ(
        Lines(window.gamesPanel().GamesList),
        (std::vector<QString>{
            " 1 Ala                    100 300:200", " 2 Bea                    110 250:260",
            " 2 Cyd                    120 400:1  ", " 4 Dan                    130   0:0  "}));
    // Opening selects no line, and so the boxes have nothing to show until a row is chosen.
    EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), -1);
    EXPECT_EQ(Boxes(), kEmptyBoxes);

    window.gamesPanel().GamesList.setCurrentRow(2);
    EXPECT_EQ(Boxes(), (std::vector<QString>{"2", "400", "1", "Cyd", "120"}));
    // Rating 0 came up as an empty box, which OK refuses. It has to be typed before the panel can
    // be left for the second tournament.
    window.gamesPanel().PlayerRank.setText("0");
    window.gamesPanel().GamesOK.click();
    window.tourPanel().TourList.setCurrentRow(1);
    window.tourPanel().TourGames.click();
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "132");
    EXPECT_EQ(window.gamesPanel().GamesList.count(), 0);
    EXPECT_EQ(Boxes(), kEmptyBoxes) << "every opening starts with empty boxes";
}

TEST_F(GamesEditingTest, TheRatingMustBeAnIntegerOfZeroOrMoreToLeave) {
    TForm1& window = OpenGames();
    const QString invalid = QStringLiteral("Podano nieprawidłową wartość rankingu gracza");
    // An empty box has a message of its own, the other texts share one. " 7" is refused for its
    // leading blank although the number itself would do.
    for (auto [text, expected] :
         {std::pair{"", QStringLiteral("Proszę podać ranking gracza w tym turnieju.")},
          {"abc", invalid},
          {"12.5", invalid},
          {"-5", invalid},
          {" 7", invalid}}) {
        window.gamesPanel().PlayerRank.setText(text);
        window.gamesPanel().GamesOK.click();
        const ShownMessage message = TakeMessage();
        EXPECT_EQ(message.text, expected) << text;
        EXPECT_EQ(message.caption, "Błąd");
        // A refused rating keeps the panel open and the record at its old value, so the next text
        // is tried from the same state.
        EXPECT_EQ(VisiblePanel(), &window.gamesPanel());
        EXPECT_EQ(window.currentTour()->rank, 0);
    }
    // Zero is a valid rating, but only when typed: the same value loaded from the database shows
    // as an empty box.
    window.gamesPanel().PlayerRank.setText("0");
    window.gamesPanel().GamesOK.click();
    ExpectNoMessage();
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    EXPECT_EQ(window.currentPlayer()->tours.front().rank, 0);
    EXPECT_EQ(SelectedRow(window.tourPanel().TourList), 0) << "TourPanel as it was left";

    window.tourPanel().TourGames.click();
    window.gamesPanel().PlayerRank.setText("145");
    window.gamesPanel().GamesOK.click();
    EXPECT_EQ(window.currentPlayer()->tours.front().rank, 145);
}

// A new game goes behind all games of its own or a lower round and before the first of a higher
// one. With rounds 1, 2, 2, 4 a game of round 2 passes Bea and Cyd and lands in row 3. Round 3
// lands there too, and round 9 goes to the end.
TEST_F(GamesEditingTest, AddPlacesByRoundAndSelectsTheNewLine) {
    struct Case {
        const char* round;
        std::string order;
        int selected;
    };
    const std::vector<Case> cases{{"1", "Ala,X,Bea,Cyd,Dan,", 1},
                                  {"2", "Ala,Bea,Cyd,X,Dan,", 3},
                                  {"3", "Ala,Bea,Cyd,X,Dan,", 3},
                                  {"9", "Ala,Bea,Cyd,Dan,X,", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        // Every case needs the four original games, since a game left from the case before would
        // shift the expected rows.
        form.reset();
        TForm1& window = OpenGames();
        // The blanks around X are dropped in the stored name, as the order "Ala,X,Bea," shows,
        // while the box keeps the text as it was typed.
        Type(c.round, "400", "1", "  X ", "1");
        window.gamesPanel().GameAdd.click();
        ExpectNoMessage();
        EXPECT_EQ(Opponents(), c.order);
        EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), c.selected);
        EXPECT_EQ(Boxes(), (std::vector<QString>{c.round, "400", "1", "  X ", "1"}));
    }
}

// Three blanks count as a filled box, unlike an empty one, and only the stored name is trimmed to
// nothing. Scores of 0 are accepted here as well, while a round or a rating of 0 is refused
// elsewhere.
TEST_F(GamesEditingTest, AnOpponentOfBlanksIsStoredEmpty) {
    TForm1& window = OpenGames(1);
    Type("1", "0", "0", "   ", "1");
    window.gamesPanel().GameAdd.click();
    ExpectNoMessage();
    ASSERT_EQ(window.currentTour()->games.size(), 1u);
    EXPECT_EQ(
        window.currentTour()->games.front(),
        (Game_{.opponent = "", .round = 1, .opponentRank = 1, .score = 0, .opponentScore = 0}));
    // The empty name still takes its 22 places, so the columns behind it stay aligned.
    EXPECT_EQ(window.gamesPanel().GamesList.item(0)->text(),
              " 1 " + QString(22, ' ') + "   1   0:0  ");
}

// Each case spoils one box of the otherwise valid set 1, 1, 1, X, 1, which ties the message to
// that box. Rounds and ratings start at 1, scores at 0, and 99999999999 is beyond the 2147483647
// of a 32-bit int. The last case has no expected text, so only its caption is compared.
TEST_F(GamesEditingTest, AddAndModifyRefuseMissingAndInvalidValues) {
    struct Case {
        const char* round;
        const char* score;
        const char* oppScore;
        QString opponent;
        const char* rank;
        QString message;
    };
    const QString fill = QStringLiteral("Proszę wypełnić wszystkie pola");
    // The wrong box is named.
    const auto invalid = [](const char* box) {
        return QStringLiteral("Podano nieprawidłowe wartości w polu „%1”.").arg(box);
    };
    const std::vector<Case> cases{
        {"", "1", "1", "X", "1", fill},
        {"1", "", "1", "X", "1", fill},
        {"1", "1", "", "X", "1", fill},
        {"1", "1", "1", "", "1", fill},
        {"1", "1", "1", "X", "", fill},
        {"0", "1", "1", "X", "1", invalid("Runda")},
        {"1", "1", "1", "X", "0", invalid("Ranking")},
        {"1", "-1", "1", "X", "1", invalid("Wynik: Gracz")},
        {"1", "1", "-1", "X", "1", invalid("Wynik: Przeciwnik")},
        {"1.5", "1", "1", "X", "1", invalid("Runda")},
        {"1", "x", "1", "X", "1", invalid("Wynik: Gracz")},
        {"1", "1", "1", "X", "99999999999", invalid("Ranking")},
        {"1", "1", "1", QStringLiteral("Ли"), "1", QString()},
    };
    TForm1& window = OpenGames();
    // GameModify is disabled without a selection, so Bea's line is selected to let both buttons
    // react.
    window.gamesPanel().GamesList.setCurrentRow(1);
    // The address is kept beside the copy of the games, because an equal game put in place of the
    // old one would pass a comparison of values.
    const Game_* selected = &*std::next(window.currentTour()->games.begin(), 1);
    const Games before = window.currentTour()->games;
    const std::vector<QString> lines = Lines(window.gamesPanel().GamesList);
    for (const Case& c : cases) {
        // Both buttons must refuse the same input with the same message. One window serves all
        // cases, since a refusal may change nothing that the next case relies on.
        for (QPushButton* button :
             {&window.gamesPanel().GameAdd, &window.gamesPanel().GameModify}) {
            SCOPED_TRACE(button->text().toStdString() + " " + c.round + "|" + c.score + "|" +
                         c.oppScore + "|" + c.opponent.toStdString() + "|" + c.rank);
            Type(c.round, c.score, c.oppScore, c.opponent, c.rank);
            button->click();
            const ShownMessage message = TakeMessage();
            EXPECT_EQ(message.caption, "Błąd");
            if (!c.message.isEmpty()) {
                EXPECT_EQ(message.text, c.message);
            }
            EXPECT_EQ(window.currentTour()->games, before);
            EXPECT_EQ(&*std::next(window.currentTour()->games.begin(), 1), selected);
            EXPECT_EQ(Lines(window.gamesPanel().GamesList), lines);
            EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), 1);
        }
    }
}

// A changed game is placed as if it were added to the remaining ones. Bea kept in round 2 goes
// behind Cyd to row 2. Dan moved to round 1 goes behind Ala to row 1, and Cyd moved to round 4
// goes behind Dan to row 3.
TEST_F(GamesEditingTest, ModifyMovesByRoundAndTheSelectionFollows) {
    struct Case {
        int row;
        const char* round;
        std::string order;
        int selected;
    };
    // Keeping the round moves a game behind the others of its round.
    const std::vector<Case> cases{{1, "2", "Ala,Cyd,X,Dan,", 2},
                                  {3, "1", "Ala,X,Bea,Cyd,", 1},
                                  {0, "5", "Bea,Cyd,Dan,X,", 3},
                                  {2, "4", "Ala,Bea,Dan,X,", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        form.reset();
        TForm1& window = OpenGames();
        window.gamesPanel().GamesList.setCurrentRow(c.row);
        // Taken before the click, to show later that the same record was moved and not replaced by
        // a new one. Pointers to a game therefore survive a change of its round.
        const Game_* record = &*std::next(window.currentTour()->games.begin(), c.row);
        Type(c.round, "350", "300", "X", "140");
        window.gamesPanel().GameModify.click();
        ExpectNoMessage();
        EXPECT_EQ(Opponents(), c.order);
        EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), c.selected);
        // The selected row is used as the index into the games, so this also checks that lines and
        // records run in the same order.
        const Game_& changed = *std::next(window.currentTour()->games.begin(), c.selected);
        EXPECT_EQ(&changed, record);
        EXPECT_EQ(changed, (Game_{.opponent = "X",
                                  .round = std::stoi(c.round),
                                  .opponentRank = 140,
                                  .score = 350,
                                  .opponentScore = 300}));
        // The line has to move with its game; a line left at the old place would make five.
        EXPECT_EQ(window.gamesPanel().GamesList.count(), 4);
    }
}

TEST_F(GamesEditingTest, ModifyWithoutASelectionOnlyEmptiesTheBoxes) {
    TForm1& window = OpenGames();
    Type("1", "1", "1", "X", "1");
    EXPECT_FALSE(window.gamesPanel().GameModify.isEnabled());
    // Qt ignores click() on a disabled button, so the handler is not reached and the typed text
    // stays.
    window.gamesPanel().GameModify.click();
    EXPECT_EQ(Boxes(), (std::vector<QString>{"1", "1", "1", "X", "1"})) << "not pressable";
    // Calling the handler directly bypasses the disabled button and reaches its own case for no
    // selection: the boxes are emptied and no game is touched.
    window.gamesPanel().GameModifyClick();
    ExpectNoMessage();
    EXPECT_EQ(Boxes(), kEmptyBoxes);
    EXPECT_EQ(Opponents(), "Ala,Bea,Cyd,Dan,");
}

// After a deletion the selection goes one row up and the boxes follow it: deleting row 2 shows Bea
// of row 1. Row 0 has no line before it, so nothing is selected and the boxes are empty, although
// games remain.
TEST_F(GamesEditingTest, DeleteAsksAndSelectsTheLineBefore) {
    struct Case {
        int row;
        std::string order;
        int selected;
        std::vector<QString> boxes;
    };
    const std::vector<Case> cases{{0, "Bea,Cyd,Dan,", -1, kEmptyBoxes},
                                  {2, "Ala,Bea,Dan,", 1, {"2", "250", "260", "Bea", "110"}},
                                  {3, "Ala,Bea,Cyd,", 2, {"2", "400", "1", "Cyd", "120"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        form.reset();
        TForm1& window = OpenGames();
        window.gamesPanel().GamesList.setCurrentRow(c.row);
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() runs.
        dialogs.answers.push_back(MessageAnswer::yes);
        window.gamesPanel().GameDel.click();
        const ShownMessage question = TakeMessage();
        EXPECT_EQ(question.text, "Czy na pewno usunąć grę?");
        EXPECT_EQ(question.caption, "Potwierdzenie");
        EXPECT_EQ(question.buttons, MessageButtons::yesNo);
        EXPECT_EQ(Opponents(), c.order);
        EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), c.selected);
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

TEST_F(GamesEditingTest, DeleteAnsweredNoOrWithoutASelectionChangesNothing) {
    TForm1& window = OpenGames();
    // Without a selection there is nothing to delete, so not even the question appears.
    window.gamesPanel().GameDel.click();
    ExpectNoMessage();
    window.gamesPanel().GamesList.setCurrentRow(1);
    dialogs.answers.push_back(MessageAnswer::no);
    window.gamesPanel().GameDel.click();
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    EXPECT_EQ(Opponents(), "Ala,Bea,Cyd,Dan,");
    // The answer no leaves the selection and the boxes as they were, not only the games.
    EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), 1);
    EXPECT_EQ(Boxes(), (std::vector<QString>{"2", "250", "260", "Bea", "110"}));
}

}  // namespace
}  // namespace rach::testing
