// MainPanel: choosing or creating the player; the start with a damaged database.

#include <QTest>

#include "app/start_up.h"
#include "app/widget_text.h"
#include "form_fixture.h"
#include "model/database.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

using MainPanelTest = FormTest;

// Fills in the player and directory boxes, chooses listed players and clicks the buttons, then
// reads the outcome from the window's state, the visible panel and the messages shown. Choose
// emits activated itself, because setCurrentIndex does not, and the directory box is filled on
// that signal. A player is known by name and directory together, compared exactly, so the tests
// vary one of them at a time. The last test has no window to drive: the start must fail while the
// database is read.
void Choose(QComboBox& box, int index) {
    box.setCurrentIndex(index);
    emit box.activated(index);
}

TEST_F(MainPanelTest, FirstStartWithoutADatabaseCreatesTheFirstPlayer) {
    TForm1& window = Open();
    EXPECT_EQ(window.PlayerCB.count(), 0);
    EXPECT_TRUE(window.state().players.empty());
    OpenPlayer("Jan Kowalski", "jan");
    ASSERT_EQ(window.state().players.size(), 1u);
    // currentPlayer points at the entry in the list, not at a copy, so the addresses are compared.
    EXPECT_EQ(window.state().currentPlayer, &window.state().players.front());
    EXPECT_EQ(window.state().currentPlayer->directory, "jan");
    ASSERT_EQ(window.PlayerCB.count(), 1);
    EXPECT_EQ(window.PlayerCB.itemText(0), "Jan Kowalski");
    EXPECT_EQ(window.TourList.count(), 0);
    EXPECT_EQ(window.TourName.text(), "");
    // The date box starts with the test's fixed day, which keeps the result independent of the
    // clock.
    EXPECT_EQ(window.TourDate.date(), ToWidgetDate(TestToday()));
}

TEST_F(MainPanelTest, AnEmptyBoxIsRefusedButBlanksPass) {
    TForm1& window = Open();
    // The first element gives the type of the list; the plain braces after it convert to the same
    // pair.
    for (auto [name, directory] : {std::pair{"", "jan"}, {"Jan", ""}, {"", ""}}) {
        window.PlayerCB.setEditText(name);
        window.Directory.setText(directory);
        window.MakeStats.click();
        const ShownMessage message = TakeMessage();
        EXPECT_EQ(message.text, "Proszę wypełnić wszystkie pola");
        EXPECT_EQ(message.caption, "Błąd");
        EXPECT_EQ(message.buttons, MessageButtons::ok);
        EXPECT_EQ(VisiblePanel(), &window.MainPanel);
        EXPECT_TRUE(window.state().players.empty());
        // A refused entry adds no player and leaves no site waiting to be generated.
        EXPECT_TRUE(window.state().siteGenerated);
    }
    // One blank is not empty, and it is stored without trimming.
    OpenPlayer(" ", " ");
    EXPECT_EQ(window.state().players.front().name, " ");
}

TEST_F(MainPanelTest, SameNameWithTwoDirectoriesIsTwoPlayersListedTwice) {
    WriteDatabase("Jan Kowalski\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    TForm1& window = Open();

    // Typing a known name does not touch the directory box, nor does Enter.
    window.PlayerCB.setEditText("jan kowalski");
    // The directory box is still empty, so Enter brings the same refusal as the button.
    QTest::keyClick(window.PlayerCB.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(TakeMessage().text, "Proszę wypełnić wszystkie pola") << "Enter is Utwórz rachowniki";
    EXPECT_EQ(window.PlayerCB.currentText(), "jan kowalski");
    // The typed text differs from the listed name just in case, yet the box neither corrects it
    // nor selects that player.
    EXPECT_EQ(window.PlayerCB.currentIndex(), -1);
    window.PlayerCB.setEditText("Jan Kowalski");
    EXPECT_EQ(window.Directory.text(), "");

    // The name is known but the directory is new, so a second player is added at the end, without
    // the tournament of the first.
    OpenPlayer("Jan Kowalski", "jan2");
    ASSERT_EQ(window.state().players.size(), 2u);
    EXPECT_EQ(window.state().currentPlayer, &window.state().players.back());
    EXPECT_EQ(window.TourList.count(), 0);
    ASSERT_EQ(window.PlayerCB.count(), 2);
    EXPECT_EQ(window.PlayerCB.itemText(1), "Jan Kowalski");

    window.TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    Choose(window.PlayerCB, 0);
    EXPECT_EQ(window.Directory.text(), "jan");
    Choose(window.PlayerCB, 1);
    EXPECT_EQ(window.Directory.text(), "jan2");
    // An existing pair opens that player again: the tournament is back and the number of players
    // stays at two.
    Choose(window.PlayerCB, 0);
    window.MakeStats.click();
    EXPECT_EQ(window.state().currentPlayer, &window.state().players.front());
    EXPECT_EQ(window.TourList.count(), 1) << "the existing player's tournaments";
    EXPECT_EQ(window.state().players.size(), 2u);
}

TEST_F(MainPanelTest, NamesAndDirectoriesAreComparedUntrimmed) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    Open();
    // The blank at the end is enough to make another player, though the directory is the same.
    OpenPlayer("Jan ", "jan");
    ASSERT_EQ(form->state().players.size(), 2u);
    EXPECT_EQ(form->state().players.back().name, "Jan ");
    EXPECT_EQ(form->TourList.count(), 0);
    EXPECT_EQ(form->TourPlayer.text(), "Jan ");
}

TEST_F(MainPanelTest, TextWithoutAWindows1250FormIsRefused) {
    TForm1& window = Open();
    // Cyrillic letters cannot be written in Windows-1250, and the message quotes the text it
    // refuses.
    window.PlayerCB.setEditText("Ольга");
    window.Directory.setText("olga");
    window.MakeStats.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.contains("Ольга")) << message.text.toStdString();
    EXPECT_EQ(VisiblePanel(), &window.MainPanel);
    EXPECT_TRUE(window.state().players.empty());
    EXPECT_TRUE(window.state().siteGenerated);

    // Polish letters have their Windows-1250 form.
    OpenPlayer("Łucja Żółć", "łucja");
    EXPECT_EQ(window.state().players.front().name, Cp("Łucja Żółć"));
}

TEST_F(MainPanelTest, PastedLineBreaksBecomeBlanks) {
    TForm1& window = Open();
    // The database keeps name and directory on lines of their own, so a break inside one would
    // shift the lines after it. The pair \r\n becomes one blank, not two; a single \n, \r or line
    // separator becomes one blank each.
    window.PlayerCB.setEditText(QStringLiteral("Jan\r\nKowalski\nJr\u2028X"));
    window.Directory.setText(QStringLiteral("jan\rk"));
    window.MakeStats.click();
    ExpectNoMessage();
    ASSERT_EQ(window.state().players.size(), 1u);
    EXPECT_EQ(window.state().players.front().name, "Jan Kowalski Jr X");
    EXPECT_EQ(window.state().players.front().directory, "jan k");
}

TEST_F(MainPanelTest, ADamagedDatabaseEndsTheStartWithTheErrorBox) {
    // "nie data" stands on the fourth line, where the date belongs, and the error box must name
    // that line.
    const std::string damaged = "Jan\njan\n1 0 Turniej A\nnie data\n0 ";
    WriteDatabase(damaged);
    EXPECT_THROW(LoadStartState(PathText(start), dates), DatabaseError);

    StartInputs inputs;
    inputs.argument = start;
    EXPECT_EQ(RunMainWindow(dialogs, inputs), 1);
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_TRUE(dialogs.errorBoxes.front().contains("wierszu 4"))
        << dialogs.errorBoxes.front().toStdString();
    ExpectNoMessage();
    // The string has four line ends, and each takes one byte more in the file, where it is CR LF.
    EXPECT_EQ(ReadBytes(start / "stat.dat").size(), damaged.size() + 4)
        << "the file is left as it was";
}

}  // namespace
}  // namespace rach::testing
