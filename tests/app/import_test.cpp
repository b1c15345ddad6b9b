// The import button of GamesPanel with fixture listings.

#include "editing/game_list.h"
#include "form_fixture.h"
#include "import/import_messages.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

#include <QDir>

namespace rach::testing {
namespace {

// Builds the full path of a listing among the test data. The file need not exist, which the test
// of a failed opening uses.
QString Listing(const char* name) {
    return QString::fromStdString(PathText(Fixtures("app") / name));
}

// The fixture opens a tournament that already has a game, with that game selected and its values
// in the boxes. An import can thus be seen to replace or to spare each of them: the games, the
// lines, the selection, the boxes and the rating. The file dialog and the question are answered
// from queues filled before the click, and the messages are checked afterwards in the order shown.
class ImportTest : public FormTest {
protected:
    // Jan Kowalski's tournament with one game of round 2 and the rating 132.
    TForm1& OpenGames(const char* player = "Jan Kowalski") {
        // The name is a parameter because the import looks for the section of the open player; a
        // name that the listing lacks gives the case without a section.
        WriteDatabase(std::string(player) +
                      "\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ");
        Open();
        OpenPlayer(player, "jan");
        form->tourPanel().TourList.setCurrentRow(0);
        form->tourPanel().TourGames.click();
        // The selection fills the boxes, so a test can tell whether an import emptied them.
        form->gamesPanel().GamesList.setCurrentRow(0);
        EXPECT_EQ(form->gamesPanel().Round.text(), "2");
        return *form;
    }

    // Only the file is queued here. When the listing has a section of the player, the caller must
    // first queue the answer to the question about replacing the old game.
    void Import(const char* listing) {
        dialogs.files.push_back(Listing(listing));
        form->gamesPanel().GamesLoad.click();
    }

    // The tournament is looked up at each call, so the helper stays usable after a test has
    // replaced the form.
    Games& games() { return form->currentTour()->games; }
};

TEST_F(ImportTest, TheDialogIsTheLoadDialog) {
    TForm1& window = OpenGames();
    // An empty optional stands for a cancelled dialog.
    dialogs.files.push_back(std::nullopt);
    window.gamesPanel().GamesLoad.click();
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    const OpenFileOptions& shown = dialogs.openDialogs.front();
    EXPECT_EQ(shown.title, "Wczytaj partie z pliku");
    EXPECT_EQ(shown.filter, "Pliki tekstowe z \"historią choroby\" (*.txt);;Wszystkie pliki (*)");
    EXPECT_EQ(shown.defaultSuffix, "txt");
    EXPECT_EQ(shown.directory, QDir::toNativeSeparators(QString::fromStdString(PathText(start))))
        << "no folder remembered yet: the data folder, never the current directory";
    // Cancelled: nothing changes, not even the boxes.
    ExpectNoMessage();
    EXPECT_EQ(games().size(), 1u);
    EXPECT_EQ(window.gamesPanel().Round.text(), "2");
    EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), 0);
}

TEST_F(ImportTest, DashLineSectionReplacesTheGamesInFileOrder) {
    TForm1& window = OpenGames();
    // The tournament already holds one game, so the import asks before it replaces it.
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("dash_line.txt");
    // The rounds 3, 1, 2 stay as they stand in the file; an import does not sort them.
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
    EXPECT_EQ(Lines(window.gamesPanel().GamesList),
              (std::vector<QString>{" 3 Łukasz Żółć            133 412:288",
                                    " 1 Ewa Iks                130 290:310",
                                    " 2 Adam Zet               120 400:1  "}));
    // The rating from the listing goes into the box only, while the record keeps 132 until the
    // panel is left with OK.
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "145");
    EXPECT_EQ(window.currentTour()->rank, 132) << "the rating waits for OK";
    // The selected game is gone after the replacement, so neither a selection nor its values may
    // remain.
    EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), -1);
    EXPECT_EQ(window.gamesPanel().Round.text(), "");
    EXPECT_EQ(window.gamesPanel().Opponent.text(), "");
    // The line with a rating outside 32 bits was skipped, and the user is told which.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().caption, "Potwierdzenie");
    // The question is removed so that the result is the one message left to take.
    dialogs.messages.erase(dialogs.messages.begin());
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text,
              "Wczytano 3 gry z pliku „dash_line.txt”. Pominięto nieprawidłowe wiersze listy: 1 "
              "(wiersz 16).");
    EXPECT_EQ(message.caption, "Uwaga");
    EXPECT_EQ(message.buttons, MessageButtons::ok);

    // A game added afterwards goes before the first game of a higher round.
    window.gamesPanel().Round.setText("2");
    window.gamesPanel().PlayerScore.setText("1");
    window.gamesPanel().OppScore.setText("1");
    window.gamesPanel().Opponent.setText("Nowy");
    window.gamesPanel().Rank.setText("1");
    window.gamesPanel().GameAdd.click();
    // Nowy has round 2 and the first game round 3, which is already higher, so it goes to the very
    // front even though a game of round 1 follows. The rounds now read 2, 3, 1, 2.
    EXPECT_EQ(games().front().opponent, "Nowy");

    window.gamesPanel().GamesOK.click();
    EXPECT_EQ(window.currentPlayer()->tours.front().rank, 145);
}

// This listing has the other layout, with its own rule line, and its ratings end up as the whole
// numbers 145, 151 and 146. The order is again that of the file, round 2 before round 1.
TEST_F(ImportTest, ColumnRuleSectionRoundsTheRatings) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("column_rule.txt");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().caption, "Potwierdzenie");
    dialogs.messages.erase(dialogs.messages.begin());
    const ShownMessage done = TakeMessage();
    // With no line skipped the caption is "Informacja"; a skipped line turns it into "Uwaga".
    EXPECT_EQ(done.text,
              "Wczytano 2 gry z pliku „column_rule.txt”. Nie pominięto żadnego wiersza.");
    EXPECT_EQ(done.caption, "Informacja");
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
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "146");
}

// No answer is queued, because the question comes only when there is something to replace the
// games with. A missing section ends in a single message.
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
    EXPECT_EQ(window.gamesPanel().GamesList.count(), 1);
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "132");
    EXPECT_EQ(window.gamesPanel().Round.text(), "2") << "nothing changes, the boxes neither";
    EXPECT_EQ(SelectedRow(window.gamesPanel().GamesList), 0);
}

// A section without games is not the same as no section: it counts as a result, so after the
// question the old game is removed and the rating 150 is still taken over.
TEST_F(ImportTest, ASectionWithoutGamesLeavesTheTournamentWithout) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("empty_section.txt");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().caption, "Potwierdzenie");
    EXPECT_EQ(dialogs.messages.back().text,
              "Wczytano 0 gier z pliku „empty_section.txt”. Nie pominięto żadnego wiersza.");
    dialogs.messages.clear();
    EXPECT_TRUE(games().empty());
    EXPECT_EQ(window.gamesPanel().GamesList.count(), 0);
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "150");
}

// What is told of a file picked by mistake or cut short: a listing without the player, a file
// that is no listing at all, and a listing whose last line has no line end.
TEST_F(ImportTest, EachOutcomeOfAReadIsTold) {
    const std::string header =
        "1 Jan Kowalski 145\r\nRn St Pl Przeciwnik            Rank Wynik\r\n\r\n" +
        std::string(62, '-') + "\r\n1 5 2 Adam Zet 120 W 350:290\r\n";
    struct Case {
        const char* file;
        std::string bytes;
        int answers;  // the replacement question, when the file has the player's games
        std::string text;
        const char* caption;
        std::size_t games;
    };
    const Case cases[] = {
        {"list.txt", "Drogi Janie,\r\nprzesylam wyniki w zalaczniku.\r\n", 0,
         "Plik „list.txt” to nie jest lista turniejowa: nie ma w nim żadnej sekcji gracza "
         "(wiersza z numerem, imieniem i nazwiskiem oraz rankingiem nad linią z kresek). Partie "
         "turnieju pozostały bez zmian.",
         "Uwaga", 1},
        {"inni.txt",
         "1 Ewa Iks 130\r\nRn St Pl Przeciwnik            Rank Wynik\r\n\r\n" +
             std::string(62, '-') + "\r\n1 5 2 Adam Zet 120 W 350:290\r\n",
         0, "W pliku nie ma partii gracza Jan Kowalski. Partie turnieju pozostały bez zmian.",
         "Uwaga", 1},
        {"ucieta.txt", header + "2 3 3 Ewa Iks 130 P 290:310", 1,
         "Wczytano 1 grę z pliku „ucieta.txt”. Pominięto nieprawidłowe wiersze listy: 1 (wiersz "
         "6). " +
             import::UnterminatedLineMessage(6) + ".",
         "Uwaga", 1},
        {"cala.txt", header + "2 3 3 Ewa Iks 130 P 290:310\r\n", 1,
         "Wczytano 2 gry z pliku „cala.txt”. Nie pominięto żadnego wiersza.", "Informacja", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        form.reset();
        OpenGames();
        WriteBytes(start / c.file, c.bytes);
        // Queued only where the question is expected, since an unused answer would stay for a
        // later case.
        if (c.answers > 0) dialogs.answers.push_back(MessageAnswer::yes);
        dialogs.files.push_back(QString::fromStdString(PathText(start / c.file)));
        form->gamesPanel().GamesLoad.click();
        // The question, if there is one, comes before the result. The count is asserted because
        // front() and back() below need at least one message.
        ASSERT_EQ(dialogs.messages.size(), static_cast<std::size_t>(1 + c.answers));
        if (c.answers > 0) {
            EXPECT_EQ(dialogs.messages.front().text.toStdString(),
                      "Turniej „Open” ma już 1 grę. Czy na pewno zastąpić je partiami z pliku „" +
                          std::string(c.file) + "”?");
        }
        EXPECT_EQ(dialogs.messages.back().text.toStdString(), c.text);
        EXPECT_EQ(dialogs.messages.back().caption.toStdString(), c.caption);
        dialogs.messages.clear();
        EXPECT_EQ(games().size(), c.games);
    }
}

// The first dialog opens in the data folder; each next one where the last listing was read.
TEST_F(ImportTest, TheDialogOpensInTheFolderOfTheLastListing) {
    // The first import succeeds and so sets the folder to remember. The second dialog is
    // cancelled, as only the options it was opened with matter.
    OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import("dash_line.txt");
    dialogs.messages.clear();
    dialogs.files.push_back(std::nullopt);
    form->gamesPanel().GamesLoad.click();
    ASSERT_EQ(dialogs.openDialogs.size(), 2u);
    EXPECT_EQ(dialogs.openDialogs.front().directory,
              QDir::toNativeSeparators(QString::fromStdString(PathText(start))));
    // Compared as QDir, so that the kind of separator in the text makes no difference.
    EXPECT_EQ(QDir(dialogs.openDialogs.back().directory),
              QDir(QString::fromStdString(PathText(Fixtures("app")))));
}

TEST_F(ImportTest, AFileThatCannotBeOpenedChangesNothing) {
    TForm1& window = OpenGames();
    // The file is picked but does not exist, so the import stops before the question and no answer
    // is needed.
    Import("missing.txt");
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Błąd otwarcia pliku.");
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_EQ(games().size(), 1u);
    EXPECT_EQ(window.gamesPanel().Round.text(), "2");
    // The rating box is checked too, because a successful import would overwrite it.
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "132");
}

}  // namespace
}  // namespace rach::testing
