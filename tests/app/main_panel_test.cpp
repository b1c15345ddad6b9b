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

// Drives the window as a user would: a test fills PlayerCB and Directory, presses MakeStats, then
// reads the player list, the visible panel and the message taken with TakeMessage. Where a test
// needs a database, it is written before the window opens, so that the start reads it. The last
// test leaves the widgets alone and runs the start itself on a damaged file, checking the exit
// status and the error box. Choose stands for a pick from the list: setCurrentIndex does not emit
// activated, which Qt keeps for the user's own choice, so the helper emits it.
void Choose(QComboBox& box, int index) {
    box.setCurrentIndex(index);
    emit box.activated(index);
}

TEST_F(MainPanelTest, FirstStartWithoutADatabaseCreatesTheFirstPlayer) {
    TForm1& window = Open();
    EXPECT_EQ(window.mainPanel().PlayerCB.count(), 0);
    EXPECT_TRUE(window.state().players.empty());
    OpenPlayer("Jan Kowalski", "jan");
    ASSERT_EQ(window.state().players.size(), 1u);
    // Addresses are compared, not values: currentPlayer must point into state().players and not at
    // a copy.
    EXPECT_EQ(window.currentPlayer(), &window.state().players.front());
    EXPECT_EQ(window.currentPlayer()->directory, "jan");
    ASSERT_EQ(window.mainPanel().PlayerCB.count(), 1);
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(0), "Jan Kowalski");
    EXPECT_EQ(window.tourPanel().TourList.count(), 0);
    EXPECT_EQ(window.tourPanel().TourName.text(), "");
    EXPECT_EQ(window.tourPanel().TourDate.date(), ToWidgetDate(TestToday()));
}

TEST_F(MainPanelTest, AnEmptyBoxIsRefusedButBlanksPass) {
    TForm1& window = Open();
    // The first element names std::pair so that the element type can be deduced; the bare braces
    // after it then convert to the same pair.
    for (auto [name, directory] : {std::pair{"", "jan"}, {"Jan", ""}, {"", ""}}) {
        window.mainPanel().PlayerCB.setEditText(name);
        window.mainPanel().Directory.setText(directory);
        window.mainPanel().MakeStats.click();
        const ShownMessage message = TakeMessage();
        EXPECT_EQ(message.text, "Proszę wypełnić wszystkie pola");
        EXPECT_EQ(message.caption, "Błąd");
        EXPECT_EQ(message.buttons, MessageButtons::ok);
        EXPECT_EQ(VisiblePanel(), &window.mainPanel());
        EXPECT_TRUE(window.state().players.empty());
        EXPECT_TRUE(window.siteGenerated());
    }
    // A directory of blanks alone would be the start directory itself on Windows.
    window.mainPanel().PlayerCB.setEditText(" ");
    window.mainPanel().Directory.setText(" ");
    window.mainPanel().MakeStats.click();
    EXPECT_TRUE(TakeMessage().text.contains("spacją"));
    // The blank name passes once the directory holds more than blanks, so the refusal above
    // concerned the directory alone.
    OpenPlayer(" ", " x");
    EXPECT_EQ(window.state().players.front().name, " ");
}

TEST_F(MainPanelTest, SameNameWithTwoDirectoriesIsTwoPlayersListedTwice) {
    // The stored player has one tournament and a new one has none, so the length of TourList tells
    // below which of the two is open.
    WriteDatabase("Jan Kowalski\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    TForm1& window = Open();

    // Typing a known name does not touch the directory box, nor does Enter.
    window.mainPanel().PlayerCB.setEditText("jan kowalski");
    QTest::keyClick(window.mainPanel().PlayerCB.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(TakeMessage().text, "Proszę wypełnić wszystkie pola") << "Enter is Utwórz rachowniki";
    EXPECT_EQ(window.mainPanel().PlayerCB.currentText(), "jan kowalski");
    // The typed text differs from the listed name only in case; index -1 shows that Enter did not
    // snap to that entry.
    EXPECT_EQ(window.mainPanel().PlayerCB.currentIndex(), -1);
    window.mainPanel().PlayerCB.setEditText("Jan Kowalski");
    EXPECT_EQ(window.mainPanel().Directory.text(), "");

    OpenPlayer("Jan Kowalski", "jan2");
    ASSERT_EQ(window.state().players.size(), 2u);
    EXPECT_EQ(window.currentPlayer(), &window.state().players.back());
    EXPECT_EQ(window.tourPanel().TourList.count(), 0);
    ASSERT_EQ(window.mainPanel().PlayerCB.count(), 2);
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(1), "Jan Kowalski");

    window.tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    // Both entries read the same, so the directory has to follow the index and not the text: 0
    // gives jan, 1 gives jan2.
    Choose(window.mainPanel().PlayerCB, 0);
    EXPECT_EQ(window.mainPanel().Directory.text(), "jan");
    Choose(window.mainPanel().PlayerCB, 1);
    EXPECT_EQ(window.mainPanel().Directory.text(), "jan2");
    Choose(window.mainPanel().PlayerCB, 0);
    // Name and directory together match the first player, so this opens it and adds no third.
    window.mainPanel().MakeStats.click();
    EXPECT_EQ(window.currentPlayer(), &window.state().players.front());
    EXPECT_EQ(window.tourPanel().TourList.count(), 1) << "the existing player's tournaments";
    EXPECT_EQ(window.state().players.size(), 2u);
}

TEST_F(MainPanelTest, NamesAndDirectoriesAreComparedUntrimmed) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    Open();
    // The same folder for both would be refused, so the new player gets its own.
    OpenPlayer("Jan ", "jan2");
    ASSERT_EQ(form->state().players.size(), 2u);
    EXPECT_EQ(form->state().players.back().name, "Jan ");
    EXPECT_EQ(form->tourPanel().TourList.count(), 0);
    EXPECT_EQ(form->tourPanel().TourPlayer.text(), "Jan ");
}

TEST_F(MainPanelTest, TextWithoutAWindows1250FormIsRefused) {
    TForm1& window = Open();
    window.mainPanel().PlayerCB.setEditText("Ольга");
    window.mainPanel().Directory.setText("olga");
    window.mainPanel().MakeStats.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.contains("Ольга")) << message.text.toStdString();
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());
    EXPECT_TRUE(window.state().players.empty());
    EXPECT_TRUE(window.siteGenerated());

    // Polish letters have their Windows-1250 form.
    OpenPlayer("Łucja Żółć", "łucja");
    // The expected name goes through Cp because the state holds Windows-1250 bytes, not the UTF-8
    // of the literal.
    EXPECT_EQ(window.state().players.front().name, Cp("Łucja Żółć"));
}

TEST_F(MainPanelTest, PastedLineBreaksBecomeBlanks) {
    TForm1& window = Open();
    // CR LF counts as one break and gives one blank, as do the lone LF, the U+2028 separator and
    // the lone CR in the directory.
    window.mainPanel().PlayerCB.setEditText(QStringLiteral("Jan\r\nKowalski\nJr\u2028X"));
    window.mainPanel().Directory.setText(QStringLiteral("jan\rk"));
    window.mainPanel().MakeStats.click();
    ExpectNoMessage();
    ASSERT_EQ(window.state().players.size(), 1u);
    EXPECT_EQ(window.state().players.front().name, "Jan Kowalski Jr X");
    EXPECT_EQ(window.state().players.front().directory, "jan k");
}

TEST_F(MainPanelTest, ADamagedDatabaseEndsTheStartWithTheErrorBox) {
    const std::string damaged = "Jan\njan\n1 0 Turniej A\nnie data\n0 ";
    WriteDatabase(damaged);
    // The loader reports the damage by throwing; RunMainWindow below turns the same damage into an
    // error box and status 1.
    EXPECT_THROW(LoadStartState(start, dates), DatabaseError);

    StartInputs inputs;
    inputs.argument = start;
    EXPECT_EQ(RunMainWindow(dialogs, inputs), 1);
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_TRUE(dialogs.errorBoxes.front().contains("wierszu 4"))
        << dialogs.errorBoxes.front().toStdString();
    ExpectNoMessage();
    // The text has four line feeds and the file is one byte longer for each; another size would
    // show that the failed start had rewritten it.
    EXPECT_EQ(ReadBytes(start / "stat.dat").size(), damaged.size() + 4)
        << "the file is left as it was";
}

}  // namespace
}  // namespace rach::testing
