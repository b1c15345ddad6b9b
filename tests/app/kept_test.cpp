// What the window shows is what is kept: the rating box, the player MainPanel shows, one site
// folder per player, typed dates, the box "Wykresy i bilanse", nested site folders.

#include <QApplication>
#include <QTest>

#include <filesystem>

#include "app/widget_text.h"
#include "form_fixture.h"
#include "model/database.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// Each test starts from a database of two players, written before the form is opened. A test that
// needs other records calls WriteDatabase again before Open().
class KeptTest : public FormTest {
protected:
    void SetUp() override {
        // Ala Kot, in the folder ala, has the tournament Open with the rating 132 and a single
        // game; Jan Żak, in jan, has no tournaments. The tests rely on this order: index 0 is Ala
        // Kot, index 1 is Jan Żak, and a new player becomes index 2.
        WriteDatabase(
            "Ala Kot\nala\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 "
            "Jan Żak\njan\n0 ");
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to have the form react as it does to a click in the list.
    void Choose(int index) {
        form->mainPanel().PlayerCB.setCurrentIndex(index);
        emit form->mainPanel().PlayerCB.activated(index);
    }
    TForm1& OpenGamesOfAla() {
        Open();
        form->activateWindow();
        // Qt gives the keyboard focus only within an active window; without this
        // QApplication::focusWidget() would be null and the checks of where the focus lands would
        // fail.
        QApplication::setActiveWindow(form.get());
        Choose(0);
        form->mainPanel().MakeStats.click();
        form->tourPanel().TourList.setCurrentRow(0);
        form->tourPanel().TourGames.click();
        EXPECT_EQ(VisiblePanel(), &form->gamesPanel());
        return *form;
    }
    // Loads the records anew from the start folder, so that a test compares with what was written
    // to disk and not with what the form holds in memory.
    State Reread() const { return LoadStartState(start, dates); }
};

TEST_F(KeptTest, CtrlSOnTheGamePanelKeepsTheTypedRating) {
    TForm1& window = OpenGamesOfAla();
    // A box differing from what is stored is a change; a refused value stops the save.
    window.gamesPanel().PlayerRank.setText("12x");
    // No choice is queued for the box "Koniec", and the window has to stay open here, as the rest
    // of the test goes on in it.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TakeMessage().caption, "Koniec");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(TakeMessage().text, "Podano nieprawidłową wartość rankingu gracza");
    // The focus goes to the refused box, so that the user can correct the value at once, while the
    // file still holds 132.
    EXPECT_EQ(QApplication::focusWidget(), &window.gamesPanel().PlayerRank);
    EXPECT_EQ(Reread().players.front().tours.front().rank, 132);

    window.gamesPanel().PlayerRank.setText("155");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ExpectNoMessage();
    EXPECT_EQ(Reread().players.front().tours.front().rank, 155);
    // The answer is queued before close(), because the question is asked and answered inside that
    // call.
    dialogs.answers.push_back(MessageAnswer::yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(TakeMessage().text.startsWith("Zmiany są zapisane w stat.dat"))
        << "nothing unsaved, only the site is behind";
}

TEST_F(KeptTest, ZapiszIZakonczSavesThenCloses) {
    TForm1& window = OpenGamesOfAla();
    window.gamesPanel().PlayerRank.setText("155");
    // Choice 0 has to be queued before close() asks. That 155 is read back from disk afterwards
    // shows that this choice saves and does not merely close.
    dialogs.choices.push_back(0);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");
    EXPECT_EQ(Reread().players.front().tours.front().rank, 155);
}

TEST_F(KeptTest, MainPanelShowsThePlayerJustEdited) {
    Open();
    Choose(0);
    // A name that no stored player has, typed over the chosen Ala Kot, makes a new player when
    // MakeStats is clicked; Ala Kot's own record is not renamed.
    form->mainPanel().PlayerCB.setEditText("Ola Pies");
    form->mainPanel().Directory.setText("ola");
    form->mainPanel().MakeStats.click();
    ASSERT_EQ(form->currentPlayer()->name, "Ola Pies");
    form->tourPanel().TourReturn.click();
    EXPECT_EQ(form->mainPanel().PlayerCB.currentText(), "Ola Pies");
    EXPECT_EQ(form->mainPanel().Directory.text(), "ola");
    // The stored players hold the indexes 0 and 1, so the new one, added at the end, is at 2.
    EXPECT_EQ(form->mainPanel().PlayerCB.currentIndex(), 2);

    // Generating returns to the same player too, and "Utwórz rachowniki" opens it again.
    form->mainPanel().MakeStats.click();
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_EQ(form->mainPanel().PlayerCB.currentText(), "Ola Pies");
    EXPECT_EQ(form->mainPanel().Directory.text(), "ola");
    EXPECT_EQ(form->mainPanel().PlayerCB.currentIndex(), 2);
    form->mainPanel().MakeStats.click();
    // Still three: opening Ola Pies a second time must find the existing player and not add
    // another of the same name.
    EXPECT_EQ(form->state().players.size(), 3u);
    EXPECT_EQ(form->currentPlayer()->name, "Ola Pies");
}

// The box belongs to the player, not to the panel: a tick made for Ala Kot must not pass to the
// name typed next, nor be lost by it.
TEST_F(KeptTest, ANewPlayerStartsWithoutWykresyIBilanse) {
    Open();
    Choose(0);
    form->mainPanel().ExtrasBox.click();
    ASSERT_TRUE(form->mainPanel().ExtrasBox.isChecked());
    // Going to the tournaments and back makes the panel fill its boxes again, so the tick seen
    // next was kept for the player and is not just left over on the screen.
    form->mainPanel().MakeStats.click();
    form->tourPanel().TourReturn.click();
    EXPECT_TRUE(form->mainPanel().ExtrasBox.isChecked()) << "remembered for Ala Kot";
    form->mainPanel().PlayerCB.setEditText("Ola Pies");
    form->mainPanel().Directory.setText("ola");
    // The tick is gone as soon as the new name and folder are typed, before MakeStats creates the
    // player.
    EXPECT_FALSE(form->mainPanel().ExtrasBox.isChecked());
    form->mainPanel().MakeStats.click();
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    // The site itself is checked too: a box that only looked empty while the setting stayed on
    // would leave the folder extras here.
    EXPECT_FALSE(std::filesystem::exists(start / "ola" / "extras"));
    // Chosen again, Ala Kot has her own choice back.
    Choose(0);
    EXPECT_TRUE(form->mainPanel().ExtrasBox.isChecked());
}

TEST_F(KeptTest, TwoPlayersNeverGetOneSiteFolder) {
    Open();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    // Three spellings of the stored folder ala: another letter case, a leading "./" with a closing
    // slash, and a backslash followed by a dot. A plain comparison of the texts would let all
    // three through.
    for (const char* directory : {"ALA", "./ala/", "ala\\."}) {
        form->mainPanel().PlayerCB.setEditText("Ola Pies");
        form->mainPanel().Directory.setText(directory);
        form->mainPanel().MakeStats.click();
        const ShownMessage refused = TakeMessage();
        EXPECT_EQ(refused.caption, "Błąd");
        EXPECT_TRUE(refused.text.contains("gracza Ala Kot")) << refused.text.toStdString();
        EXPECT_EQ(VisiblePanel(), &form->mainPanel());
        EXPECT_EQ(QApplication::focusWidget(), &form->mainPanel().Directory);
    }
    // A refused folder must leave no half-made player behind, so there are still only the two
    // stored ones.
    EXPECT_EQ(form->state().players.size(), 2u);
    // Nor may "Zmień gracza" move a player into another's folder.
    Choose(1);
    form->mainPanel().Directory.setText("Ala");
    form->mainPanel().PlayerModify.click();
    EXPECT_TRUE(TakeMessage().text.contains("gracza Ala Kot"));
    // The refusal comes before the record is changed: Jan Żak keeps jan, although the box on the
    // panel says Ala.
    EXPECT_EQ(form->state().players.back().directory, "jan");
}

TEST_F(KeptTest, AStoredPairSharingAFolderAsksBeforeGenerating) {
    // Replaces the file from SetUp, which works because the form is not open yet. The two folders
    // differ only in letter case, and such a pair can't be typed in the form, so it has to come
    // from the file.
    WriteDatabase(
        "Ala Kot\nWyniki\n1 0 Open\n5.03.2024\n0 "
        "Jan Żak\nwyniki\n1 0 Liga\n6.03.2024\n0 ");
    Open();
    Choose(1);
    form->mainPanel().MakeStats.click();
    // With the answer no, nothing may be written and the tournament panel stays; the same click is
    // then repeated with yes.
    dialogs.answers.push_back(MessageAnswer::no);
    form->tourPanel().TourBack.click();
    const ShownMessage question = TakeMessage();
    EXPECT_EQ(question.buttons, MessageButtons::yesNo);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no);
    EXPECT_TRUE(question.text.contains("gracza Ala Kot")) << question.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(start / "wyniki"));
    EXPECT_EQ(VisiblePanel(), &form->tourPanel());
    dialogs.answers.push_back(MessageAnswer::yes);
    form->tourPanel().TourBack.click();
    // The second click shows two boxes, the question asked again and the notice after generating;
    // the earlier no was not remembered as an answer.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(start / "wyniki" / "index.html"));
}

TEST_F(KeptTest, AnImpossibleTypedDateIsRefused) {
    Open();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    Choose(0);
    form->mainPanel().MakeStats.click();
    form->tourPanel().TourName.setText("Nowy");
    // The date is typed key by key into the focused box, as a user would do it, because setting a
    // date from code could not produce an impossible one.
    form->tourPanel().TourDate.setFocus();
    QTest::keyClicks(&form->tourPanel().TourDate, "31.02.2026");
    form->tourPanel().TourName.setFocus();  // Tab on to the button
    form->tourPanel().TourAdd.click();
    const ShownMessage refused = TakeMessage();
    EXPECT_EQ(refused.caption, "Błąd");
    EXPECT_TRUE(refused.text.contains("„31.02.2026”")) << refused.text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), &form->tourPanel().TourDate);
    // Only the stored tournament Open is there: "Nowy" was not added with some other date in place
    // of the refused one.
    EXPECT_EQ(form->currentPlayer()->tours.size(), 1u);
    // Enter in the box is refused the same way; a real date is taken.
    QTest::keyClicks(&form->tourPanel().TourDate, "30.02.2026");
    QTest::keyClick(&form->tourPanel().TourDate, Qt::Key_Return);
    EXPECT_TRUE(TakeMessage().text.contains("„30.02.2026”"));
    // 2026 is not a leap year, so the 28th is the last real day of February, right beside the two
    // refused dates.
    QTest::keyClicks(&form->tourPanel().TourDate, "28.02.2026");
    QTest::keyClick(&form->tourPanel().TourDate, Qt::Key_Return);
    ExpectNoMessage();
    ASSERT_EQ(form->currentPlayer()->tours.size(), 2u);
    EXPECT_EQ(form->currentPlayer()->tours.back().date, EncodeDate(2026, 2, 28).value());
}

TEST_F(KeptTest, TheClubImportRefusesAnUnreadDateAndAsksAgain) {
    Open();
    // The whole import runs inside the click below, so the file and both answers must be queued
    // first. The test's own stat.dat serves as the file to import.
    dialogs.files.push_back(QString::fromStdString(PathText(start / "stat.dat")));
    // The answer carries a valid date, 1 March 2024, beside a text that is no date. The text must
    // cause a refusal; quietly taking the valid date would hide the user's mistake.
    dialogs.tours.push_back(TourAnswer{"Puchar", QDate(2024, 3, 1), "30.02.2026"});
    // The second question gets an empty answer, which ends the import after the name has been
    // offered again.
    dialogs.tours.push_back(std::nullopt);
    form->mainPanel().ClubImport.click();
    EXPECT_TRUE(TakeMessage().text.contains("„30.02.2026”"));
    ASSERT_EQ(dialogs.tourQuestions.size(), 2u);
    EXPECT_EQ(dialogs.tourQuestions[1].initial.name, "Puchar") << "the name is kept";
}

TEST_F(KeptTest, ANestedSiteDirectoryIsGeneratedWithItsMissingFolders) {
    // Neither wyniki nor pawel exists in the start folder yet, so generating has to create both
    // levels.
    OpenPlayer("Paweł Nowy", "wyniki/pawel");
    form->tourPanel().TourName.setText("Open");
    form->tourPanel().TourAdd.click();
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_TRUE(std::filesystem::is_regular_file(start / "wyniki" / "pawel" / "index.html"));
}

TEST_F(KeptTest, EveryDirectoryRuleIsCheckedWhenTyped) {
    Open();
    // One folder for each rule: a device name reserved by Windows in the second part, a colon, a
    // dot at the end, and a path that leaves the start folder.
    for (const char* directory : {"wyniki/con", "a:b", "wyniki.", "../x"}) {
        form->mainPanel().PlayerCB.setEditText("Ola Pies");
        form->mainPanel().Directory.setText(directory);
        form->mainPanel().MakeStats.click();
        const ShownMessage refused = TakeMessage();
        EXPECT_TRUE(refused.text.startsWith(
            QStringLiteral("Katalogu „%1” nie można użyć: ").arg(QString::fromUtf8(directory))))
            << refused.text.toStdString();
        EXPECT_EQ(VisiblePanel(), &form->mainPanel());
    }
    EXPECT_EQ(form->state().players.size(), 2u);
}

TEST_F(KeptTest, ASiteInAnothersSiteFoldersIsRefusedWhenTypedAndWhenGenerated) {
    // The site in x has a folder players of its own, so the pages of Ola Pies in x/players would
    // fall among those of Jan Kowalski. The form refuses such a pair when typed, hence it is
    // written to the file.
    WriteDatabase(
        "Jan Kowalski\r\nx\r\n1 0 Turniej A\r\n5.03.2024\r\n0 "
        "Ola Pies\r\nx/players\r\n1 0 Turniej B\r\n6.03.2024\r\n0 ");
    Open();
    // Typed for a new player: refused, naming the other one.
    form->mainPanel().PlayerCB.setEditText("Ewa Iks");
    form->mainPanel().Directory.setText("x/stats");
    form->mainPanel().MakeStats.click();
    ShownMessage refused = TakeMessage();
    EXPECT_EQ(refused.text,
              "Katalog „x/stats” leży w folderach rachowników gracza Jan Kowalski (katalog „x”): "
              "strony jednego zastąpiłyby strony drugiego. Proszę podać inny katalog.");
    EXPECT_EQ(form->state().players.size(), 2u);
    // Merely inside the other's folder is fine.
    OpenPlayer("Ewa Iks", "x/ewa");
    form->tourPanel().TourReturn.click();
    // Two such players from an earlier file: the site is not generated.
    OpenPlayer("Jan Kowalski", "x");
    form->tourPanel().TourBack.click();
    refused = TakeMessage();
    EXPECT_EQ(refused.caption, "Błąd");
    EXPECT_TRUE(refused.text.startsWith(
        "W folderach rachowników z katalogu „x” leżą rachowniki gracza Ola Pies (katalog "
        "„x/players”)"))
        << refused.text.toStdString();
    // The check comes before any page is written, so not even the index of x is there after the
    // refusal.
    EXPECT_FALSE(std::filesystem::exists(start / "x" / "index.html"));
    EXPECT_EQ(VisiblePanel(), &form->tourPanel());
}

}  // namespace
}  // namespace rach::testing

#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "app/qt_dialogs.h"

namespace rach::testing {
namespace {

// Presses key in the modal box that opens next, after check has looked at it.
void AnswerNextBox(Qt::Key key, std::function<void(QWidget&)> check = {}) {
    // Must be called before Message(), which blocks in its own event loop until the box closes.
    // The timer of 0 ms fires inside that loop, when the box is already open. Key and check are
    // captured by value because this function has returned by then.
    QTimer::singleShot(0, [key, check] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        if (check) check(*box);
        // The key goes to the widget that holds the focus, as a real key press would, and to the
        // box itself when none does.
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, key);
    });
}

TEST(QtBoxes, AnswerToTAndNAndALongListScrollsWithTheQuestionInSight) {
    QtDialogs dialogs;
    // In the first two questions the default is the opposite of the expected answer, so a box that
    // just returned its default would fail.
    AnswerNextBox(Qt::Key_N);
    EXPECT_EQ(dialogs.Message("Czy?", "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::yes),
              MessageAnswer::no);
    AnswerNextBox(Qt::Key_T);
    EXPECT_EQ(dialogs.Message("Czy?", "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::yes);

    QString text;
    // Five hundred lines are far taller than a screen. The text must therefore scroll inside the
    // box, or the question at its end and the buttons would be out of reach.
    for (int i = 0; i < 500; ++i) text += QStringLiteral("Gracz %1 (g%1): nowy turniej\n").arg(i);
    text += QStringLiteral("\nCzy dodać turniej tym graczom (500)?");
    AnswerNextBox(Qt::Key_T, [](QWidget& box) {
        EXPECT_NE(box.findChild<QPlainTextEdit*>("MessageLines"), nullptr);
        EXPECT_LE(box.sizeHint().height(), QApplication::primaryScreen()->availableSize().height());
    });
    EXPECT_EQ(dialogs.Message(text, "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::yes);
    // Escape has to count as no for a long text as well, since the box then has a text field that
    // could take the key.
    AnswerNextBox(Qt::Key_Escape);
    EXPECT_EQ(dialogs.Message(text, "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::no);
}

}  // namespace
}  // namespace rach::testing
