// The import button of GamesPanel with fixture listings.

#include "editing/game_list.h"
#include "form_fixture.h"
#include "support/fixtures.h"

namespace rach::testing {
namespace {

// Imports fixture listings into a tournament that already has one game, and checks the games, the
// list, the boxes and the messages. OpenGames builds that starting point with the old game
// selected, and Import queues a file for the dialog and clicks the button. When the listing has a
// section for the player, the user is asked to confirm, so such tests queue a yes before calling
// Import. The games are replaced at once, while the imported rating stays in its box until
// GamesOK.
QString Listing(const char* name) {
    return QString::fromStdString(PathText(Fixtures("app") / name));
}

class ImportTest : public FormTest {
protected:
    // Jan Kowalski's tournament with one game of round 2 and the rating 132.
    TForm1& OpenGames(const char* player = "Jan Kowalski") {
        WriteDatabase(std::string(player) +
                      "\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ");
        Open();
        // The same name and folder as in the database, so the stored player opens with the
        // tournament already there.
        OpenPlayer(player, "jan");
        form->TourList.setCurrentRow(0);
        form->TourGames.click();
        // Selecting the row fills the edit boxes. Tests rely on this to tell an import that clears
        // them from one that leaves them alone.
        form->GamesList.setCurrentRow(0);
        EXPECT_EQ(form->Round.text(), "2");
        return *form;
    }

    // The file must be queued before the click, because the dialog takes its answer while the
    // click is being handled.
    void Import(const char* listing) {
        dialogs.files.push_back(Listing(listing));
        form->GamesLoad.click();
    }

    // Looks the tournament up on each call, so it shows the games as they are after an import. A
    // tournament must be open.
    Games& games() { return form->state().currentTour->games; }
};

TEST_F(ImportTest, TheDialogIsTheLoadDialog) {
    TForm1& window = OpenGames();
    // An empty optional stands for a cancelled dialog.
    dialogs.files.push_back(std::nullopt);
    window.GamesLoad.click();
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    const OpenFileOptions& shown = dialogs.openDialogs.front();
    EXPECT_EQ(shown.title, "Wczytaj partie z pliku");
    EXPECT_EQ(shown.filter, "Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)");
    EXPECT_EQ(shown.defaultSuffix, "txt");
    EXPECT_EQ(shown.directory, ".") << "no folder remembered yet";
    // Cancelled: nothing changes, not even the boxes.
    ExpectNoMessage();
    EXPECT_EQ(games().size(), 1u);
    EXPECT_EQ(window.Round.text(), "2");
    EXPECT_EQ(SelectedRow(window.GamesList), 0);
}

TEST_F(ImportTest, DashLineSectionReplacesTheGamesInFileOrder) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("dash_line.txt");
    // The rounds stay in the order 3, 1, 2: the import does not sort, and the old game of round 2
    // is gone.
    EXPECT_EQ(games(), (Games{{.opponent = Cp("Łukasz Żółć"),
                               .round = 3,
                               .opponentRank = 133,
                               .score = 412,
                               .opponentScore = 288},
                              {.opponent = "Ewa Iks",
                               .round = 1,
                               .opponentRank = 130,
                               .score = 290,
                               .opponentScore = 310},
                              {.opponent = "Adam Zet",
                               .round = 2,
                               .opponentRank = 120,
                               .score = 400,
                               .opponentScore = 1}}));
    // The round is right-aligned in two places, and the name with its padding takes 23, counted in
    // characters: 11 + 12 for Łukasz Żółć, 7 + 16 for Ewa Iks. A short last score is padded on the
    // right.
    EXPECT_EQ(Lines(window.GamesList),
              (std::vector<QString>{" 3 Łukasz Żółć            133 412:288",
                                    " 1 Ewa Iks                130 290:310",
                                    " 2 Adam Zet               120 400:1  "}));
    EXPECT_EQ(window.PlayerRank.text(), "145");
    EXPECT_EQ(window.state().currentTour->rank, 132) << "the rating waits for OK";
    // The selected game no longer exists, so the selection and the boxes are cleared with it.
    EXPECT_EQ(SelectedRow(window.GamesList), -1);
    EXPECT_EQ(window.Round.text(), "");
    EXPECT_EQ(window.Opponent.text(), "");
    // The line with a rating outside 32 bits was skipped, and the user is told which.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().caption, "Potwierdzenie");
    // The confirmation came first; dropping it leaves the warning as the message to take.
    dialogs.messages.erase(dialogs.messages.begin());
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Pominięto nieprawidłowe wiersze listy: 1 (wiersz 16).");
    EXPECT_EQ(message.caption, "Uwaga");
    EXPECT_EQ(message.buttons, MessageButtons::ok);

    // A game added afterwards goes before the first game of a higher round.
    window.Round.setText("2");
    window.PlayerScore.setText("1");
    window.OppScore.setText("1");
    window.Opponent.setText("Nowy");
    window.Rank.setText("1");
    window.GameAdd.click();
    // With the rounds at 3, 1, 2, the first one above 2 is at the very front, so the new game
    // lands there, although another game of round 2 stands last.
    EXPECT_EQ(games().front().opponent, "Nowy");

    // OK is what moves the rating from the box into the tournament, 132 becoming 145.
    window.GamesOK.click();
    EXPECT_EQ(window.state().currentPlayer->tours.front().rank, 145);
}

TEST_F(ImportTest, ColumnRuleSectionRoundsTheRatings) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("column_rule.txt");
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    // Ratings are stored as whole numbers, so a listing's fractions must be rounded on the way in,
    // for the opponents here and for the player's own rating below.
    EXPECT_EQ(games(), (Games{{.opponent = Cp("Łukasz Żółć"),
                               .round = 2,
                               .opponentRank = 145,
                               .score = 412,
                               .opponentScore = 288},
                              {.opponent = "Ola Ygrek",
                               .round = 1,
                               .opponentRank = 151,
                               .score = 300,
                               .opponentScore = 310}}));
    EXPECT_EQ(window.PlayerRank.text(), "146");
}

// The tournament belongs to a player the listing does not have. No yes is queued, since the
// warning comes in place of the confirmation.
TEST_F(ImportTest, NoSectionOfThePlayerLeavesTheGames) {
    TForm1& window = OpenGames("Anna Nowak");
    Import("dash_line.txt");
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text,
              "W pliku nie ma partii gracza Anna Nowak. Partie turnieju pozostały bez zmian.");
    EXPECT_EQ(message.caption, "Uwaga");
    EXPECT_EQ(games(), (Games{{.opponent = "Stara Gra",
                               .round = 2,
                               .opponentRank = 100,
                               .score = 1,
                               .opponentScore = 2}}));
    EXPECT_EQ(window.GamesList.count(), 1);
    EXPECT_EQ(window.PlayerRank.text(), "132");
    EXPECT_EQ(window.Round.text(), "2") << "nothing changes, the boxes neither";
    EXPECT_EQ(SelectedRow(window.GamesList), 0);
}

// A section that is present but empty still counts as found: it is confirmed, it removes the old
// game, and its rating 150 reaches the box.
TEST_F(ImportTest, ASectionWithoutGamesLeavesTheTournamentWithout) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("empty_section.txt");
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    EXPECT_TRUE(games().empty());
    EXPECT_EQ(window.GamesList.count(), 0);
    EXPECT_EQ(window.PlayerRank.text(), "150");
}

TEST_F(ImportTest, AFileThatCannotBeOpenedChangesNothing) {
    TForm1& window = OpenGames();
    // No such fixture exists, so opening fails before there is anything to confirm.
    Import("missing.txt");
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Błąd otwarcia pliku.");
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_EQ(games().size(), 1u);
    EXPECT_EQ(window.Round.text(), "2");
    EXPECT_EQ(window.PlayerRank.text(), "132");
}

}  // namespace
}  // namespace rach::testing
