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

class KeptTest : public FormTest {
protected:
    void SetUp() override {
        WriteDatabase(
            "Ala Kot\nala\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 "
            "Jan Żak\njan\n0 ");
    }
    void Choose(int index) {
        form->PlayerCB.setCurrentIndex(index);
        emit form->PlayerCB.activated(index);
    }
    TForm1& OpenGamesOfAla() {
        Open();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        Choose(0);
        form->MakeStats.click();
        form->TourList.setCurrentRow(0);
        form->TourGames.click();
        EXPECT_EQ(VisiblePanel(), &form->GamesPanel);
        return *form;
    }
    State Reread() const { return LoadStartState(PathText(start), dates); }
};

TEST_F(KeptTest, CtrlSOnTheGamePanelKeepsTheTypedRating) {
    TForm1& window = OpenGamesOfAla();
    // A box differing from what is stored is a change; a refused value stops the save.
    window.PlayerRank.setText("12x");
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TakeMessage().caption, "Koniec");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(TakeMessage().text, "Podano nieprawidłową wartość rankingu gracza");
    EXPECT_EQ(QApplication::focusWidget(), &window.PlayerRank);
    EXPECT_EQ(Reread().players.front().tours.front().rank, 132);

    window.PlayerRank.setText("155");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ExpectNoMessage();
    EXPECT_EQ(Reread().players.front().tours.front().rank, 155);
    dialogs.answers.push_back(MessageAnswer::yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(TakeMessage().text.startsWith("Zmiany są zapisane w stat.dat"))
        << "nothing unsaved, only the site is behind";
}

TEST_F(KeptTest, ZapiszIZakonczSavesThenCloses) {
    TForm1& window = OpenGamesOfAla();
    window.PlayerRank.setText("155");
    dialogs.choices.push_back(0);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");
    EXPECT_EQ(Reread().players.front().tours.front().rank, 155);
}

TEST_F(KeptTest, MainPanelShowsThePlayerJustEdited) {
    Open();
    Choose(0);
    form->PlayerCB.setEditText("Ola Pies");
    form->Directory.setText("ola");
    form->MakeStats.click();
    ASSERT_EQ(form->state().currentPlayer->name, "Ola Pies");
    form->TourReturn.click();
    EXPECT_EQ(form->PlayerCB.currentText(), "Ola Pies");
    EXPECT_EQ(form->Directory.text(), "ola");
    EXPECT_EQ(form->PlayerCB.currentIndex(), 2);

    // Generating returns to the same player too, and "Utwórz rachowniki" opens it again.
    form->MakeStats.click();
    form->TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_EQ(form->PlayerCB.currentText(), "Ola Pies");
    EXPECT_EQ(form->Directory.text(), "ola");
    EXPECT_EQ(form->PlayerCB.currentIndex(), 2);
    form->MakeStats.click();
    EXPECT_EQ(form->state().players.size(), 3u);
    EXPECT_EQ(form->state().currentPlayer->name, "Ola Pies");
}

TEST_F(KeptTest, ANewPlayerStartsWithoutWykresyIBilanse) {
    Open();
    Choose(0);
    form->ExtrasBox.click();
    ASSERT_TRUE(form->ExtrasBox.isChecked());
    form->MakeStats.click();
    form->TourReturn.click();
    EXPECT_TRUE(form->ExtrasBox.isChecked()) << "remembered for Ala Kot";
    form->PlayerCB.setEditText("Ola Pies");
    form->Directory.setText("ola");
    EXPECT_FALSE(form->ExtrasBox.isChecked());
    form->MakeStats.click();
    form->TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_FALSE(std::filesystem::exists(start / "ola" / "extras"));
    // Chosen again, Ala Kot has her own choice back.
    Choose(0);
    EXPECT_TRUE(form->ExtrasBox.isChecked());
}

TEST_F(KeptTest, TwoPlayersNeverGetOneSiteFolder) {
    Open();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    for (const char* directory : {"ALA", "./ala/", "ala\\."}) {
        form->PlayerCB.setEditText("Ola Pies");
        form->Directory.setText(directory);
        form->MakeStats.click();
        const ShownMessage refused = TakeMessage();
        EXPECT_EQ(refused.caption, "Błąd");
        EXPECT_TRUE(refused.text.contains("gracza Ala Kot")) << refused.text.toStdString();
        EXPECT_EQ(VisiblePanel(), &form->MainPanel);
        EXPECT_EQ(QApplication::focusWidget(), &form->Directory);
    }
    EXPECT_EQ(form->state().players.size(), 2u);
    // Nor may "Zmień gracza" move a player into another's folder.
    Choose(1);
    form->Directory.setText("Ala");
    form->PlayerModify.click();
    EXPECT_TRUE(TakeMessage().text.contains("gracza Ala Kot"));
    EXPECT_EQ(form->state().players.back().directory, "jan");
}

TEST_F(KeptTest, AStoredPairSharingAFolderAsksBeforeGenerating) {
    WriteDatabase(
        "Ala Kot\nWyniki\n1 0 Open\n5.03.2024\n0 "
        "Jan Żak\nwyniki\n1 0 Liga\n6.03.2024\n0 ");
    Open();
    Choose(1);
    form->MakeStats.click();
    dialogs.answers.push_back(MessageAnswer::no);
    form->TourBack.click();
    const ShownMessage question = TakeMessage();
    EXPECT_EQ(question.buttons, MessageButtons::yesNo);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no);
    EXPECT_TRUE(question.text.contains("gracza Ala Kot")) << question.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(start / "wyniki"));
    EXPECT_EQ(VisiblePanel(), &form->TourPanel);
    dialogs.answers.push_back(MessageAnswer::yes);
    form->TourBack.click();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(start / "wyniki" / "index.html"));
}

TEST_F(KeptTest, AnImpossibleTypedDateIsRefused) {
    Open();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    Choose(0);
    form->MakeStats.click();
    form->TourName.setText("Nowy");
    form->TourDate.setFocus();
    QTest::keyClicks(&form->TourDate, "31.02.2026");
    form->TourName.setFocus();  // Tab on to the button
    form->TourAdd.click();
    const ShownMessage refused = TakeMessage();
    EXPECT_EQ(refused.caption, "Błąd");
    EXPECT_TRUE(refused.text.contains("„31.02.2026”")) << refused.text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), &form->TourDate);
    EXPECT_EQ(form->state().currentPlayer->tours.size(), 1u);
    // Enter in the box is refused the same way; a real date is taken.
    QTest::keyClicks(&form->TourDate, "30.02.2026");
    QTest::keyClick(&form->TourDate, Qt::Key_Return);
    EXPECT_TRUE(TakeMessage().text.contains("„30.02.2026”"));
    QTest::keyClicks(&form->TourDate, "28.02.2026");
    QTest::keyClick(&form->TourDate, Qt::Key_Return);
    ExpectNoMessage();
    ASSERT_EQ(form->state().currentPlayer->tours.size(), 2u);
    EXPECT_EQ(form->state().currentPlayer->tours.back().date, EncodeDate(2026, 2, 28).value());
}

TEST_F(KeptTest, TheClubImportRefusesAnUnreadDateAndAsksAgain) {
    Open();
    dialogs.files.push_back(QString::fromStdString(PathText(start / "stat.dat")));
    dialogs.tours.push_back(TourAnswer{"Puchar", QDate(2024, 3, 1), "30.02.2026"});
    dialogs.tours.push_back(std::nullopt);
    form->ClubImport.click();
    EXPECT_TRUE(TakeMessage().text.contains("„30.02.2026”"));
    ASSERT_EQ(dialogs.tourQuestions.size(), 2u);
    EXPECT_EQ(dialogs.tourQuestions[1].initial.name, "Puchar") << "the name is kept";
}

TEST_F(KeptTest, ANestedSiteDirectoryIsGeneratedWithItsMissingFolders) {
    OpenPlayer("Paweł Nowy", "wyniki/pawel");
    form->TourName.setText("Open");
    form->TourAdd.click();
    form->TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_TRUE(std::filesystem::is_regular_file(start / "wyniki" / "pawel" / "index.html"));
}

TEST_F(KeptTest, EveryDirectoryRuleIsCheckedWhenTyped) {
    Open();
    for (const char* directory : {"wyniki/con", "a:b", "wyniki.", "../x"}) {
        form->PlayerCB.setEditText("Ola Pies");
        form->Directory.setText(directory);
        form->MakeStats.click();
        const ShownMessage refused = TakeMessage();
        EXPECT_TRUE(refused.text.startsWith(
            QStringLiteral("Katalogu „%1” nie można użyć: ").arg(QString::fromUtf8(directory))))
            << refused.text.toStdString();
        EXPECT_EQ(VisiblePanel(), &form->MainPanel);
    }
    EXPECT_EQ(form->state().players.size(), 2u);
}

TEST_F(KeptTest, ASiteInAnothersSiteFoldersIsRefusedWhenTypedAndWhenGenerated) {
    WriteDatabase("Jan Kowalski\r\nx\r\n1 0 Turniej A\r\n5.03.2024\r\n0 "
                  "Ola Pies\r\nx/players\r\n1 0 Turniej B\r\n6.03.2024\r\n0 ");
    Open();
    // Typed for a new player: refused, naming the other one.
    form->PlayerCB.setEditText("Ewa Iks");
    form->Directory.setText("x/stats");
    form->MakeStats.click();
    ShownMessage refused = TakeMessage();
    EXPECT_EQ(refused.text,
              "Katalog „x/stats” leży w folderach rachowników gracza Jan Kowalski (katalog „x”): "
              "strony jednego zastąpiłyby strony drugiego. Proszę podać inny katalog.");
    EXPECT_EQ(form->state().players.size(), 2u);
    // Merely inside the other's folder is fine.
    OpenPlayer("Ewa Iks", "x/ewa");
    form->TourReturn.click();
    // Two such players from an earlier file: the site is not generated.
    OpenPlayer("Jan Kowalski", "x");
    form->TourBack.click();
    refused = TakeMessage();
    EXPECT_EQ(refused.caption, "Błąd");
    EXPECT_TRUE(refused.text.startsWith(
        "W folderach rachowników z katalogu „x” leżą rachowniki gracza Ola Pies (katalog "
        "„x/players”)"))
        << refused.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(start / "x" / "index.html"));
    EXPECT_EQ(VisiblePanel(), &form->TourPanel);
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
    QTimer::singleShot(0, [key, check] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        if (check) check(*box);
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, key);
    });
}

TEST(QtBoxes, AnswerToTAndNAndALongListScrollsWithTheQuestionInSight) {
    QtDialogs dialogs;
    AnswerNextBox(Qt::Key_N);
    EXPECT_EQ(dialogs.Message("Czy?", "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::yes),
              MessageAnswer::no);
    AnswerNextBox(Qt::Key_T);
    EXPECT_EQ(dialogs.Message("Czy?", "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::yes);

    QString text;
    for (int i = 0; i < 500; ++i) text += QStringLiteral("Gracz %1 (g%1): nowy turniej\n").arg(i);
    text += QStringLiteral("\nCzy dodać turniej tym graczom (500)?");
    AnswerNextBox(Qt::Key_T, [](QWidget& box) {
        EXPECT_NE(box.findChild<QPlainTextEdit*>("MessageLines"), nullptr);
        EXPECT_LE(box.sizeHint().height(), QApplication::primaryScreen()->availableSize().height());
    });
    EXPECT_EQ(dialogs.Message(text, "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::yes);
    AnswerNextBox(Qt::Key_Escape);
    EXPECT_EQ(dialogs.Message(text, "Potwierdzenie", MessageButtons::yesNo, MessageAnswer::no),
              MessageAnswer::no);
}

}  // namespace
}  // namespace rach::testing
