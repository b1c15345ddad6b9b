// The window for daily use: no work lost by one key, players put right, the keyboard, typed
// dates, Polish Qt texts, a window that fits.

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/date_box.h"
#include "app/qt_translation.h"
#include "app/widget_text.h"
#include "base/text.h"
#include "form_fixture.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

namespace rach::testing {
namespace {

// Gives the path of a listing among the app fixtures as a QString, the type that the queue of file
// choices and the checks on shown text work with.
QString ListingPath(const char* name) {
    return QString::fromStdString(PathText(Fixtures("app") / name));
}

// The tests drive the real window through its widgets. Replies to dialogs are queued in the
// fixture's dialogs before the click that needs them, and what was shown is read back from the
// same object afterwards, so no dialog waits for a user.
class DailyUseTest : public FormTest {
protected:
    // Jan Kowalski with the tournament "Open" holding one game.
    TForm1& OpenJan() {
        // After the player's name and directory, "1 1 Open" gives the number of tournaments, the
        // number of games and the tournament's name. The line after the date starts with 132, the
        // rating that PlayerRank later shows, followed by the opponent of the single game.
        WriteDatabase("Jan Kowalski\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ");
        Open();
        // The window has to be the active one before keys are sent, because shortcuts such as
        // Ctrl+S and the application's focus widget depend on an active window.
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return OpenPlayer("Jan Kowalski", "jan");
    }
    TForm1& OpenGames() {
        OpenJan();
        // The row comes first: TourGames is disabled until a tournament is selected, and click()
        // on a disabled button does nothing.
        form->tourPanel().TourList.setCurrentRow(0);
        form->tourPanel().TourGames.click();
        return *form;
    }
    void Import(const QString& file) {
        // The file is queued before the click, since the click runs the whole import, including
        // the file dialog, before it returns.
        dialogs.files.push_back(file);
        form->gamesPanel().GamesLoad.click();
    }
    // The key goes straight to the given box, wherever the focus happens to be, so a test sees how
    // that particular box reacts to Enter.
    void Enter(QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); }
};

// Goes through deleting a game, importing over games, deleting a tournament and closing the
// window. Each is refused, so one run shows the default button of each question and also that
// refusing leaves the records alone.
TEST_F(DailyUseTest, QuestionsThatCanLoseWorkDefaultToNie) {
    TForm1& window = OpenGames();
    window.gamesPanel().GamesList.setCurrentRow(0);
    // One refusal for each yes/no question, in the order of the clicks. The question on closing is
    // a choice box and takes nothing from this queue.
    dialogs.answers = {MessageAnswer::no, MessageAnswer::no, MessageAnswer::no};
    window.gamesPanel().GameDel.click();
    Import(ListingPath("dash_line.txt"));
    // The other steps are refused and change nothing, so the rating going from 132 to 1 is the
    // unsaved change that makes closing ask. GamesOK stores it and returns to the tournaments.
    window.gamesPanel().PlayerRank.setText("1");
    window.gamesPanel().GamesOK.click();
    window.tourPanel().TourList.setCurrentRow(0);
    window.tourPanel().TourDel.click();
    window.close();
    // Three yes/no questions plus the closing one, which is recorded both as a message and as a
    // choice box. The ASSERT stops the test before the loop below could index past the end.
    ASSERT_EQ(dialogs.messages.size(), 4u);
    const char* texts[] = {"Czy na pewno usunąć grę?",
                           "Turniej „Open” ma już 1 grę. Czy na pewno zastąpić je partiami z pliku "
                           "„dash_line.txt”?",
                           "Czy na pewno usunąć turniej wraz ze wszystkimi grami?"};
    // Closing offers to save; its default is Anuluj.
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    EXPECT_EQ(dialogs.choiceBoxes.front().text, "Zmiany nie zostały zapisane.");
    // The default button is an index into the list of buttons, so the check resolves it to its
    // caption and does not depend on the order of the buttons.
    EXPECT_EQ(dialogs.choiceBoxes.front().buttons.at(dialogs.choiceBoxes.front().defaultButton),
              "Anuluj");
    // Stops at three because the fourth message is the closing question, whose buttons were
    // checked above.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.messages[i].text, QString::fromUtf8(texts[i]));
        EXPECT_EQ(dialogs.messages[i].buttons, MessageButtons::yesNo);
        EXPECT_EQ(dialogs.messages[i].defaultAnswer, MessageAnswer::no) << texts[i];
    }
    // Nie everywhere: the game, the tournament and the window are all still there.
    EXPECT_EQ(window.currentPlayer()->tours.front().games.size(), 1u);
    EXPECT_EQ(window.currentPlayer()->tours.front().games.front().opponent, "Stara Gra");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(DailyUseTest, CtrlSSavesAndALaterCloseAsksOnlyAboutTheSite) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("Nowy");
    window.tourPanel().TourAdd.click();
    // Sent to the window itself and not to a box, so saving is reached by the shortcut alone,
    // without a button.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ExpectNoMessage();
    EXPECT_EQ(window.windowTitle(), window.BaseTitle() + " – zapisano stat.dat")
        << "says it was saved";
    // The records are read again from disk, which proves the file was written and not just that
    // the title says so. Two tournaments are expected: "Open" from the start and the added "Nowy".
    const State reread = LoadStartState(start, dates);
    ASSERT_EQ(reread.players.size(), 1u);
    EXPECT_EQ(reread.players.front().tours.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(start / "jan")) << "no site generated";
    // Saved, but on no site yet: closing asks only that.
    const QString siteQuestion = QStringLiteral(
        "Zmiany są zapisane w stat.dat, ale rachowniki nie zostały jeszcze utworzone. Czy na "
        "pewno zakończyć program?");
    // Answering no keeps the window open, which QWidget::close() reports by returning false, so
    // the test can go on with the same window.
    dialogs.answers.push_back(MessageAnswer::no);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TakeMessage().text, siteQuestion);
    // A change since the save is unsaved again; undoing it leaves only the site's question.
    window.tourPanel().TourName.setText("Jeszcze");
    // Adding a tournament makes the records differ from the file again: the title loses its note,
    // and closing goes back to the stronger question about unsaved changes.
    window.tourPanel().TourAdd.click();
    EXPECT_EQ(window.windowTitle(), window.BaseTitle());
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");
    dialogs.answers.push_back(MessageAnswer::yes);
    // No row is selected by hand, so this relies on the tournament just added being the selected
    // one. Deleting it brings the records back to what was saved, and they count as saved again
    // without another Ctrl+S.
    window.tourPanel().TourDel.click();
    // Drops the question about deleting, so that the TakeMessage below gets the one asked on
    // closing.
    dialogs.messages.clear();
    dialogs.answers.push_back(MessageAnswer::yes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(TakeMessage().text, siteQuestion);
}

// After Ctrl+S the title says "saved" until a step changes what stat.dat would hold; a step that
// leaves it as it was keeps it.
TEST_F(DailyUseTest, EveryStepThatChangesTheRecordsEndsTheSavedState) {
    TForm1& window = OpenJan();
    // Reads the saved state off the title alone: a save adds a note after BaseTitle, so any
    // difference between the two means "saved".
    const auto saved = [&] { return window.windowTitle() != window.BaseTitle(); };
    struct Step {
        const char* name;
        std::function<void()> run;
        // True when the step alters what stat.dat would hold, in which case the note in the title
        // has to be gone afterwards.
        bool changes;
    };
    const auto selectTour = [&] { window.tourPanel().TourList.setCurrentRow(0); };
    const auto selectGame = [&] { window.gamesPanel().GamesList.setCurrentRow(0); };
    // The steps share one window and run in this order, each starting from the records and the
    // panel that the one before left behind. Moving or removing a step can therefore break later
    // ones.
    const std::vector<Step> steps = {
        {"add a tournament",
         [&] {
             window.tourPanel().TourName.setText("Nowy");
             window.tourPanel().TourAdd.click();
         },
         true},
        {"modify nothing",
         [&] {
             // Selecting the row has to load that tournament into the boxes, replacing the name
             // typed in the step before. Modify then stores the values the tournament already has,
             // which must not count as a change.
             selectTour();
             window.tourPanel().TourModify.click();
         },
         false},
        {"rename a tournament",
         [&] {
             selectTour();
             window.tourPanel().TourName.setText("Inny");
             window.tourPanel().TourModify.click();
         },
         true},
        {"delete a tournament",
         [&] {
             dialogs.answers.push_back(MessageAnswer::yes);
             // Row 1 is the tournament added by the first step. Removing it leaves the original
             // one, with its game and rating, at row 0 for the steps below.
             window.tourPanel().TourList.setCurrentRow(1);
             window.tourPanel().TourDel.click();
         },
         true},
        {"open the games and come back",
         [&] {
             // GamesOK stores the rating box on the way out. It still shows the tournament's own
             // rating, so the records stay the same although a value was written.
             selectTour();
             window.tourPanel().TourGames.click();
             window.gamesPanel().GamesOK.click();
         },
         false},
        {"a new rating",
         [&] {
             selectTour();
             window.tourPanel().TourGames.click();
             // The tournament came from the file with 132, so 150 is a real change.
             window.gamesPanel().PlayerRank.setText("150");
             window.gamesPanel().GamesOK.click();
         },
         true},
        {"add a game",
         [&] {
             // The games panel stays open after this step, so modifying, deleting and importing go
             // on in it without opening it again.
             selectTour();
             window.tourPanel().TourGames.click();
             window.gamesPanel().Round.setText("3");
             window.gamesPanel().PlayerScore.setText("300");
             window.gamesPanel().OppScore.setText("200");
             window.gamesPanel().Opponent.setText("Ewa");
             window.gamesPanel().Rank.setText("120");
             window.gamesPanel().GameAdd.click();
         },
         true},
        {"modify a game",
         [&] {
             selectGame();
             window.gamesPanel().PlayerScore.setText("301");
             window.gamesPanel().GameModify.click();
         },
         true},
        {"delete a game",
         [&] {
             // Two games exist by now, the one from the file and the one added above, so one is
             // left after the deletion.
             dialogs.answers.push_back(MessageAnswer::yes);
             selectGame();
             window.gamesPanel().GameDel.click();
         },
         true},
        {"import the games",
         [&] {
             // The remaining game makes the import ask before replacing it, which is why a yes has
             // to be queued.
             dialogs.answers.push_back(MessageAnswer::yes);
             Import(ListingPath("dash_line.txt"));
             // Leaves the games panel, because the next step starts with the return button of the
             // tournament panel.
             window.gamesPanel().GamesOK.click();
         },
         true},
        {"rename the player",
         [&] {
             window.tourPanel().TourReturn.click();
             window.mainPanel().PlayerCB.setCurrentIndex(0);
             // Called by hand, since an index set from code does not emit the combo box's
             // activated signal as a choice by the user does.
             window.mainPanel().PlayerCBChange();
             // The edited text is the new name, while the player chosen before it stays the one
             // that Modify works on.
             window.mainPanel().PlayerCB.setEditText("Jan Nowak");
             window.mainPanel().PlayerModify.click();
         },
         true},
        // A player without tournaments has no place in stat.dat.
        {"a new player",
         [&] {
             // MakeStats with an unknown name and directory creates the player and opens the
             // tournament panel, and the step leaves it without adding a tournament.
             window.mainPanel().PlayerCB.setEditText("Ewa Iks");
             window.mainPanel().Directory.setText("ewa");
             window.mainPanel().MakeStats.click();
             window.tourPanel().TourReturn.click();
         },
         false},
        {"delete the new player",
         [&] {
             dialogs.answers.push_back(MessageAnswer::yes);
             // The new player comes after the one from the file, hence index 1. Deleting someone
             // whom stat.dat does not hold leaves the saved state as it was.
             window.mainPanel().PlayerCB.setCurrentIndex(1);
             window.mainPanel().PlayerDel.click();
         },
         false},
        {"delete a player with tournaments",
         [&] {
             dialogs.answers.push_back(MessageAnswer::yes);
             // Comes last because it removes the records the earlier steps work on.
             window.mainPanel().PlayerCB.setCurrentIndex(0);
             window.mainPanel().PlayerDel.click();
         },
         true},
    };
    for (const Step& step : steps) {
        // Saving before each step ties the result to that step alone. If the title did not say
        // "saved" at this point, the check after the step would prove nothing, hence the ASSERT.
        window.SaveClick();
        ASSERT_TRUE(saved()) << step.name;
        step.run();
        // Questions asked by the step are not what is tested, so they are dropped before the next
        // one.
        dialogs.messages.clear();
        EXPECT_EQ(saved(), !step.changes) << step.name;
    }
}

TEST_F(DailyUseTest, AFailedSaveIsAnErrorAndClosingStillAsks) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("Nowy");
    window.tourPanel().TourAdd.click();
    // Folders take the names of both the temporary file and stat.dat, so the save can neither
    // write beside the database nor put a file in its place. The real stat.dat is removed first,
    // because a folder cannot be created under a name that a file holds.
    std::filesystem::create_directory(start / "stat.dat.tmp");
    std::filesystem::remove(start / "stat.dat");
    std::filesystem::create_directory(start / "stat.dat");
    window.SaveClick();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    // Just the beginning is compared, which leaves open the reason given after the colon.
    EXPECT_TRUE(message.text.startsWith("Nie udało się zapisać bazy danych: "))
        << message.text.toStdString();
    // A failed save must leave the title without its note and the changes unsaved, otherwise
    // closing would lose the added tournament without a word.
    EXPECT_EQ(window.windowTitle(), window.BaseTitle());
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");
}

TEST_F(DailyUseTest, ReplacingGamesAsksHowManyAndNieLeavesThem) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::no);
    Import(ListingPath("dash_line.txt"));
    const ShownMessage question = TakeMessage();
    EXPECT_EQ(question.caption, "Potwierdzenie");
    // Checks the records as well as the boxes. An accepted import of this listing also brings a
    // rating, 145, so the unchanged 132 shows that the refusal held back the whole import and not
    // just its games.
    EXPECT_EQ(window.currentTour()->games.size(), 1u);
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "132");
    EXPECT_EQ(window.gamesPanel().GamesList.count(), 1);
}

TEST_F(DailyUseTest, AUtf8ListingImportsTheGamesOfItsWindows1250Twin) {
    std::string bytes, error;
    ASSERT_EQ(ReadWholeFile(ListingPath("dash_line.txt").toStdString(), bytes, error),
              ReadStatus::ok);
    const std::filesystem::path utf8 = start / "utf8.txt";
    // The same listing converted to UTF-8 with a byte order mark in front, so the encoding is the
    // one difference between the two files.
    WriteBytes(utf8, "\xEF\xBB\xBF" + Cp1250ToUtf8(bytes));

    TForm1& window = OpenGames();
    // Two answers, because both imports find games to replace: the first the game from the
    // database, the second those the first import brought.
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::yes};
    Import(ListingPath("dash_line.txt"));
    // A copy and not a reference, as the next import replaces the very list it was taken from.
    const auto twin = window.currentTour()->games;
    Import(QString::fromStdString(PathText(utf8)));
    EXPECT_EQ(window.currentTour()->games, twin);
    // The literal in this source is UTF-8, so Cp converts it to the encoding the records keep.
    // Comparing the two imports alone would pass if both had spoiled the Polish letters in the
    // same way.
    EXPECT_EQ(window.currentTour()->games.front().opponent, Cp("Łukasz Żółć"));
    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "145");
}

TEST_F(DailyUseTest, TheImportFolderIsRemembered) {
    TForm1& window = OpenGames();
    dialogs.answers.push_back(MessageAnswer::yes);
    Import(ListingPath("dash_line.txt"));
    // An empty choice stands for a cancelled dialog: the second one is opened just to see which
    // folder it starts in.
    dialogs.files.push_back(std::nullopt);
    window.gamesPanel().GamesLoad.click();
    ASSERT_EQ(dialogs.openDialogs.size(), 2u);
    EXPECT_EQ(dialogs.openDialogs.back().directory,
              QString::fromStdString(PathText(Fixtures("app"))));
}

TEST_F(DailyUseTest, BackFromTourPanelKeepsTheEdits) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("Nowy");
    window.tourPanel().TourAdd.click();
    // Escape in the name box does what the return button does and goes back to the players.
    QTest::keyClick(&window.tourPanel().TourName, Qt::Key_Escape);
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());
    EXPECT_EQ(window.mainPanel().PlayerCB.currentText(), "Jan Kowalski");
    // Uses the name and directory still in the boxes, so the same player has to open again with
    // both tournaments, and no second player may appear.
    window.mainPanel().MakeStats.click();
    EXPECT_EQ(window.tourPanel().TourList.count(), 2);
    window.tourPanel().TourReturn.click();
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());
    EXPECT_EQ(window.state().players.front().tours.size(), 2u);
    EXPECT_FALSE(window.siteGenerated()) << "closing still asks";
    ExpectNoMessage();
}

TEST_F(DailyUseTest, PlayersAreRenamedMovedAndDeleted) {
    // Three players with one tournament each and no games. The first two share a name and differ
    // in directory, which is what the list has to show.
    WriteDatabase(
        "Jan Kowalski\njan\n1 0 A\n5.03.2024\n0 Jan Kowalski\njan2\n1 0 B\n5.03.2024\n"
        "0 Ewa\newa\n1 0 C\n5.03.2024\n0 ");
    TForm1& window = Open();
    EXPECT_FALSE(window.mainPanel().PlayerModify.isEnabled());
    EXPECT_FALSE(window.mainPanel().PlayerDel.isEnabled());
    // The same name twice: the list tells them apart, the name itself stays exact.
    const QAbstractItemModel& entries = *window.mainPanel().PlayerCB.model();
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(1), "Jan Kowalski");
    // The text with the directory sits under a role of its own, so the item's text stays the exact
    // name. A player whose name is unique has no value under that role.
    EXPECT_EQ(entries.index(1, 0).data(Qt::UserRole + 1).toString(), "Jan Kowalski  [jan2]");
    EXPECT_FALSE(entries.index(2, 0).data(Qt::UserRole + 1).isValid());

    window.mainPanel().PlayerCB.setCurrentIndex(1);
    window.mainPanel().PlayerCBChange();
    // The blank at the end is deliberate: a name is kept exactly as typed, which is also why the
    // expected message has a space before its full stop.
    window.mainPanel().PlayerCB.setEditText("Jan Nowak ");
    window.mainPanel().Directory.setText("nowak");
    window.mainPanel().PlayerModify.click();
    const ShownMessage told = TakeMessage();
    EXPECT_EQ(told.caption, "Informacja");
    EXPECT_EQ(told.text,
              "Gracz Jan Kowalski nazywa się teraz Jan Nowak . Katalog na wyniki: "
              "„nowak” zamiast „jan2”; rachowniki powstaną w nim przy najbliższym "
              "generowaniu.");
    // The boxes still hold what was just stored, so the second click finds nothing to change and
    // has to say so instead of announcing another rename.
    window.mainPanel().PlayerModify.click();
    EXPECT_TRUE(TakeMessage().text.startsWith("Nic nie zmieniono")) << "and says so";
    // Refers to the second player inside the window's records, so the later check sees the live
    // value. It must not be read once that player is deleted further down.
    const Player_& moved = *std::next(window.state().players.begin());
    EXPECT_EQ(moved.name, "Jan Nowak ");
    EXPECT_EQ(moved.directory, "nowak");
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(1), "Jan Nowak ");
    // With the second player renamed, the first one's name is unique again, so its entry has to
    // lose the directory too.
    EXPECT_FALSE(entries.index(0, 0).data(Qt::UserRole + 1).isValid()) << "no longer shared";
    EXPECT_FALSE(window.siteGenerated());

    // A name and directory another player has are refused.
    window.mainPanel().PlayerCB.setEditText("Ewa");
    window.mainPanel().Directory.setText("ewa");
    window.mainPanel().PlayerModify.click();
    EXPECT_EQ(TakeMessage().caption, "Błąd");
    EXPECT_EQ(moved.name, "Jan Nowak ");

    // Two clicks on the same button: the first answer keeps all three players, the second lets the
    // deletion through.
    dialogs.answers = {MessageAnswer::no, MessageAnswer::yes};
    window.mainPanel().PlayerDel.click();
    EXPECT_EQ(TakeMessage().defaultAnswer, MessageAnswer::no);
    EXPECT_EQ(window.state().players.size(), 3u);
    window.mainPanel().PlayerDel.click();
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    ASSERT_EQ(window.state().players.size(), 2u);
    EXPECT_EQ(window.state().players.back().name, "Ewa");
    EXPECT_EQ(window.mainPanel().PlayerCB.count(), 2);
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(1), "Ewa");
    // Nobody is chosen after a deletion. The emptied box and the disabled button prevent a second
    // click from removing the player who moved up to that index.
    EXPECT_EQ(window.mainPanel().PlayerCB.currentText(), "");
    EXPECT_FALSE(window.mainPanel().PlayerDel.isEnabled());
}

TEST_F(DailyUseTest, EnterInEachBoxDoesItsAction) {
    TForm1& window = OpenJan();
    window.tourPanel().TourReturn.click();
    // Sent to the line edit inside the combo box. The keyboard test further down sends Enter to
    // the combo box itself, as happens with real typing.
    Enter(*window.mainPanel().PlayerCB.lineEdit());
    EXPECT_EQ(VisiblePanel(), &window.tourPanel()) << "PlayerCB";
    window.tourPanel().TourReturn.click();
    Enter(window.mainPanel().Directory);
    EXPECT_EQ(VisiblePanel(), &window.tourPanel()) << "Directory";

    window.tourPanel().TourName.setText("Z nazwy");
    Enter(window.tourPanel().TourName);
    window.tourPanel().TourName.setText("Z daty");
    Enter(window.tourPanel().TourDate);
    // "Open" plus one tournament from each of the two boxes makes three.
    EXPECT_EQ(window.tourPanel().TourList.count(), 3);

    window.tourPanel().TourList.setCurrentRow(0);
    // Enter on a selected tournament opens its games, as TourGames does.
    Enter(window.tourPanel().TourList);
    ASSERT_EQ(VisiblePanel(), &window.gamesPanel()) << "TourList";
    EXPECT_EQ(window.focusWidget(), &window.gamesPanel().PlayerRank)
        << "every tournament starts in its rating, the first box read";
    for (QLineEdit* box : {&window.gamesPanel().Round, &window.gamesPanel().PlayerScore,
                           &window.gamesPanel().OppScore, &window.gamesPanel().Opponent,
                           &window.gamesPanel().Rank}) {
        // The boxes are filled again before each Enter, so every round adds a valid game whatever
        // the previous addition left in them.
        window.gamesPanel().Round.setText("1");
        window.gamesPanel().PlayerScore.setText("2");
        window.gamesPanel().OppScore.setText("3");
        window.gamesPanel().Opponent.setText("Ola");
        window.gamesPanel().Rank.setText("4");
        Enter(*box);
    }
    // One game from the file and one for each of the five boxes.
    EXPECT_EQ(window.gamesPanel().GamesList.count(), 6);
    // The rating belongs to the tournament and not to a game, so Enter in its box acts as OK and
    // leaves the panel instead of adding a seventh game.
    Enter(window.gamesPanel().PlayerRank);
    EXPECT_EQ(VisiblePanel(), &window.tourPanel()) << "PlayerRank";
    ExpectNoMessage();
}

TEST_F(DailyUseTest, AfterARefusalTheCursorIsInTheWrongBox) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.clear();
    window.tourPanel().TourAdd.click();
    TakeMessage();
    EXPECT_EQ(window.focusWidget(), &window.tourPanel().TourName);

    window.tourPanel().TourList.setCurrentRow(0);
    window.tourPanel().TourGames.click();
    struct Case {
        const char* round;
        const char* score;
        const char* oppScore;
        const char* opponent;
        const char* rank;
        // A pointer to a member names the box expected to be refused, so the table can be written
        // without a window and is applied to the real panel below.
        QLineEdit GamesPanel::*wrong;
    };
    // Each case has exactly one bad value: an empty score, round 0, a negative score of the
    // opponent, or a rating with a fraction. The focus can therefore be right for one box only.
    for (const Case& c : {Case{"1", "", "3", "X", "4", &GamesPanel::PlayerScore},
                          Case{"0", "2", "3", "X", "4", &GamesPanel::Round},
                          Case{"1", "2", "-3", "X", "4", &GamesPanel::OppScore},
                          Case{"1", "2", "3", "X", "1.5", &GamesPanel::Rank}}) {
        window.gamesPanel().Round.setText(c.round);
        window.gamesPanel().PlayerScore.setText(c.score);
        window.gamesPanel().OppScore.setText(c.oppScore);
        window.gamesPanel().Opponent.setText(c.opponent);
        window.gamesPanel().Rank.setText(c.rank);
        window.gamesPanel().GameAdd.click();
        EXPECT_EQ(TakeMessage().caption, "Błąd");
        QLineEdit& wrong = window.gamesPanel().*c.wrong;
        EXPECT_EQ(window.focusWidget(), &wrong) << c.round << c.score << c.oppScore << c.rank;
        // The refused text is selected, so typing replaces it at once. In the first case the box
        // is empty and both sides are empty strings.
        EXPECT_EQ(wrong.selectedText(), wrong.text());
    }
    window.gamesPanel().PlayerRank.setText("-5");
    window.gamesPanel().GamesOK.click();
    TakeMessage();
    EXPECT_EQ(window.focusWidget(), &window.gamesPanel().PlayerRank);
    EXPECT_EQ(window.gamesPanel().PlayerRank.selectedText(), "-5");

    // A valid rating is needed to get out, because GamesOK keeps the games panel open as long as
    // the rating is refused.
    window.gamesPanel().PlayerRank.setText("1");
    window.gamesPanel().GamesOK.click();
    window.tourPanel().TourReturn.click();
    window.mainPanel().Directory.clear();
    window.mainPanel().MakeStats.click();
    TakeMessage();
    EXPECT_EQ(window.focusWidget(), &window.mainPanel().Directory);
}

TEST_F(DailyUseTest, ButtonsThatNeedASelectionWaitForOne) {
    TForm1& window = OpenJan();
    // Gives the states in the order the buttons are passed, so one comparison covers a whole group
    // and a failure shows which button differs.
    const auto enabled = [](std::initializer_list<QPushButton*> buttons) {
        std::vector<bool> states;
        for (QPushButton* b : buttons) states.push_back(b->isEnabled());
        return states;
    };
    const std::vector<bool> none{false, false, false};
    const std::vector<bool> all{true, true, true};
    EXPECT_EQ(enabled({&window.tourPanel().TourDel, &window.tourPanel().TourModify,
                       &window.tourPanel().TourGames}),
              none);
    window.tourPanel().TourList.setCurrentRow(0);
    EXPECT_EQ(enabled({&window.tourPanel().TourDel, &window.tourPanel().TourModify,
                       &window.tourPanel().TourGames}),
              all);
    window.tourPanel().TourGames.click();
    // Selecting a tournament says nothing about its games: this panel waits for a selection of its
    // own.
    EXPECT_EQ(enabled({&window.gamesPanel().GameDel, &window.gamesPanel().GameModify}),
              (std::vector<bool>{false, false}));
    window.gamesPanel().GamesList.setCurrentRow(0);
    EXPECT_EQ(enabled({&window.gamesPanel().GameDel, &window.gamesPanel().GameModify}),
              (std::vector<bool>{true, true}));
    dialogs.answers.push_back(MessageAnswer::yes);
    // With the last game gone no row is left to select, so both buttons have to be disabled again.
    window.gamesPanel().GameDel.click();
    TakeMessage();
    EXPECT_EQ(enabled({&window.gamesPanel().GameDel, &window.gamesPanel().GameModify}),
              (std::vector<bool>{false, false}))
        << "the only game deleted";
}

TEST_F(DailyUseTest, DatesCanBeTyped) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("Wpisany");
    window.tourPanel().TourDate.setFocus();
    // Types a day, a Polish month name in the form used in dates, and a year. Enter then has to
    // both read the text and add the tournament, so "18 maja 2024" becomes 18 May 2024.
    QTest::keyClicks(&window.tourPanel().TourDate, QString::fromUtf8("18 maja 2024"));
    Enter(window.tourPanel().TourDate);
    ExpectNoMessage();
    const auto& tours = window.currentPlayer()->tours;
    // New tournaments go to the end of the list, so the last one is the one just typed.
    EXPECT_EQ(ToWidgetDate(tours.back().date), QDate(2024, 5, 18));
    EXPECT_EQ(tours.back().name, "Wpisany");
}

TEST_F(DailyUseTest, AfterGeneratingTheSiteCanBeOpened) {
    TForm1& window = OpenJan();
    // Index 1 is the second button, which opens the result in the browser. It has to be queued
    // first, as TourBack generates the site and shows the box within the click.
    dialogs.choices.push_back(1);
    window.tourPanel().TourBack.click();
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    const ChoiceBox& box = dialogs.choiceBoxes.front();
    EXPECT_EQ(box.text, "Rachowniki dla gracza Jan Kowalski zostały utworzone w katalogu: jan.");
    EXPECT_EQ(box.caption, "Informacja");
    EXPECT_EQ(box.buttons, (QStringList{"OK", "Otwórz w przeglądarce"}));
    EXPECT_EQ(box.defaultButton, 0);
    // The text names the directory as the player has it, "jan", while the detail gives the full
    // path below the data folder.
    EXPECT_TRUE(box.detail.contains(QString::fromStdString(PathText(start / "jan"))))
        << box.detail.toStdString();
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    EXPECT_EQ(dialogs.browsed.front(),
              QString::fromStdString(PathText(start / "jan" / "index.html")));
    EXPECT_TRUE(std::filesystem::exists(start / "jan" / "index.html"));
    TakeMessage();
}

// WCAG relative luminance.
double Luminance(const QColor& c) {
    // Turns a stored channel value from 0 to 1 into linear light: small values are divided, larger
    // ones follow the power curve, so 0.5 becomes about 0.214. Without this step, contrast between
    // dark colours would come out wrong.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. The 0.05 keeps the divisor above zero for black: black against white gives
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(DailyUseTest, TheWindowFitsAndItsLabelsAreReadable) {
    TForm1& window = Open();
    // The available area leaves out taskbars and the like, so the window has to fit in what the
    // user can really see.
    const QSize room = window.screen()->availableGeometry().size();
    EXPECT_LE(window.width(), room.width());
    EXPECT_LE(window.height(), room.height());
    // The window's minimum size must cover what the panels need, so that making it as small as
    // possible cuts nothing off.
    EXPECT_TRUE(window.tourPanel().minimumSizeHint().width() <= window.minimumWidth() &&
                window.gamesPanel().minimumSizeHint().height() <= window.minimumHeight());
    for (QLabel* label :
         {&window.tourPanel().Label1, &window.tourPanel().Data, &window.tourPanel().Label8,
          &window.gamesPanel().Label2, &window.gamesPanel().Label4, &window.gamesPanel().Runda,
          &window.mainPanel().Label10}) {
        // A label is drawn on its parent's background, so its text colour is measured against the
        // parent's window colour. 4.5 is the WCAG minimum for text of normal size.
        EXPECT_GE(Contrast(label->palette().color(QPalette::WindowText),
                           label->parentWidget()->palette().color(QPalette::Window)),
                  4.5)
            << label->objectName().toStdString();
    }
    EXPECT_FALSE(window.gamesPanel().GamesTour.wordWrap());
    EXPECT_TRUE(window.gamesPanel().PlayerScore.toolTip().contains("400:1"));
}

TEST(QtTranslation, ThePolishTranslationIsLoaded) {
    // Installing a translator does not hand it over to the application, so the test owns it and
    // takes it out again at the end. Otherwise the Polish texts would still be in force for tests
    // that run later.
    std::unique_ptr<QTranslator> polish = InstallQtPolish();
    ASSERT_NE(polish, nullptr) << "qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Anuluj");
    QCoreApplication::removeTranslator(polish.get());
}

}  // namespace
}  // namespace rach::testing

namespace rach::testing {
namespace {

// Unlike DailyUseTest, the fixture stops at the list of players, so that a test can type a
// player's name itself.
class SeasonByKeyboardTest : public FormTest {
protected:
    TForm1& OpenActive() {
        WriteDatabase("Jan Kowalski\njan\n1 0 Open\n5.03.2024\n0 ");
        Open();
        // These tests ask the application for its focus widget, which is null while none of its
        // windows is active.
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return *form;
    }
};

TEST_F(SeasonByKeyboardTest, EnterInTheNameBoxAsTheUserTypesIt) {
    TForm1& window = OpenActive();
    window.mainPanel().PlayerCB.setFocus();
    // An editable combo box holds the focus for its line edit and passes the keys on to it. Typing
    // and Enter therefore go to the combo box, which is the path real key presses take.
    QTest::keyClicks(&window.mainPanel().PlayerCB, "Ola Pies");
    window.mainPanel().Directory.setText("ola");
    QTest::keyClick(&window.mainPanel().PlayerCB, Qt::Key_Return);
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    EXPECT_EQ(window.currentPlayer()->name, "Ola Pies");
}

TEST_F(SeasonByKeyboardTest, TheCursorGoesWhereTheNextEntryIsTyped) {
    TForm1& window = OpenActive();
    OpenPlayer("Jan Kowalski", "jan");
    window.tourPanel().TourName.setText("Liga");
    window.tourPanel().TourAdd.click();
    EXPECT_EQ(QApplication::focusWidget(), &window.tourPanel().TourName);
    // The name stays in the box but is selected, so the next tournament's name can be typed over
    // it without deleting anything.
    EXPECT_EQ(window.tourPanel().TourName.selectedText(), "Liga");
    // The date box is one Tab stop: the next Tab reaches "Dodaj turniej".
    window.tourPanel().TourDate.setFocus();
    // Tab goes to whichever widget really has the focus, as giving it to the date box may put it
    // on a widget inside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &window.tourPanel().TourAdd);

    // Same name and date: asked first, Nie adds nothing.
    window.tourPanel().TourName.setText("Open");
    // The same date as 5.03.2024 in the database, so name and date both match the tournament
    // "Open" already there.
    window.tourPanel().TourDate.setDate(QDate(2024, 3, 5));
    dialogs.answers.push_back(MessageAnswer::no);
    window.tourPanel().TourAdd.click();
    const ShownMessage question = TakeMessage();
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no);
    EXPECT_TRUE(question.text.contains("„Open”")) << question.text.toStdString();
    // "Open" and "Liga": the refused duplicate is not a third.
    EXPECT_EQ(window.currentPlayer()->tours.size(), 2u);

    window.tourPanel().TourList.setCurrentRow(0);
    window.tourPanel().TourGames.click();
    // The first entry spells out std::pair, from which the compiler takes the type of the whole
    // list, so the braces after it need no type.
    for (auto [box, text] : {std::pair{&window.gamesPanel().Round, "1"},
                             {&window.gamesPanel().PlayerScore, "300"},
                             {&window.gamesPanel().OppScore, "200"},
                             {&window.gamesPanel().Opponent, "Ewa Iks"},
                             {&window.gamesPanel().Rank, "100"}})
        box->setText(text);
    window.gamesPanel().GameAdd.click();
    EXPECT_EQ(QApplication::focusWidget(), &window.gamesPanel().Opponent);

    // Escape is OK: the rating is checked, then the tournaments come back.
    window.gamesPanel().PlayerRank.setText("x");
    // Escape is pressed in a box other than the faulty one, so the check of the rating must come
    // from leaving the panel and not from the box itself.
    QTest::keyClick(&window.gamesPanel().Round, Qt::Key_Escape);
    EXPECT_EQ(TakeMessage().text, "Podano nieprawidłową wartość rankingu gracza");
    EXPECT_EQ(VisiblePanel(), &window.gamesPanel());
    window.gamesPanel().PlayerRank.setText("140");
    QTest::keyClick(&window.gamesPanel().Round, Qt::Key_Escape);
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    // The corrected rating is stored on the way out, so Escape does not discard the edit as a
    // cancel would.
    EXPECT_EQ(window.currentPlayer()->tours.front().rank, 140);
    // The ampersand marks the letter that works as the button's Alt shortcut.
    EXPECT_EQ(window.gamesPanel().GamesOK.text(), "&OK");
}

}  // namespace
}  // namespace rach::testing
