// TourPanel: adding, deleting, loading and changing tournaments.

#include <QTest>
#include "form_fixture.h"

#include "app/widget_text.h"

namespace rach::testing {
namespace {

using Names = std::vector<std::string>;

// Edits the tournaments of one player through the boxes and buttons of TourPanel, and checks the
// records, the list lines and the selection against each other. OpenJan gives each test the same
// three tournaments, Select picks a line, which also loads it into the boxes, and TourNames reads
// the order from the records and not from the list. Tests with a table of cases drop the window
// before each case, so that every case starts from the same file.
class TourEditingTest : public FormTest {
protected:
    // Jan with A and B on 5 March, C on 20 March; B has a rating and two games.
    TForm1& OpenJan() {
        // Has to be written before Open, which reads it. "3 0 A" is three tournaments, the first
        // with no games. "2 B" has two games and the rating 130; each game is the opponent's name,
        // then the round, the opponent's rating and the two scores, so Ewa's is round 1, 100, 300
        // to 200.
        WriteDatabase(
            "Jan\njan\n3 0 A\n5.03.2024\n0 2 B\n5.03.2024\n130 Ewa\n1 100 300 200 Ola\n2 100 "
            "250 260 0 C\n20.03.2024\n0 ");
        Open();
        return OpenPlayer("Jan", "jan");
    }

    std::vector<std::string> TourNames() {
        std::vector<std::string> names;
        // Needs an opened player, as currentPlayer() is used without a check.
        for (const Tour_& tour : form->currentPlayer()->tours)
            names.push_back(std::string(tour.name));
        return names;
    }

    // Qt reports a change only when the row really differs, so selecting the current row again
    // does not reload the boxes.
    void Select(int row) { form->tourPanel().TourList.setCurrentRow(row); }
};

TEST_F(TourEditingTest, AddPlacesByDateAndSelectsTheNewLine) {
    struct Case {
        QDate date;
        Names order;
        int selected;
    };
    // A new tournament goes behind those of the same day: 5 March lands after A and B in row 2,
    // and 20 March after C in row 3. Any day between them, such as 19 March, also gives row 2, and
    // an earlier one gives row 0.
    const std::vector<Case> cases{Case{QDate(2024, 3, 1), {"X", "A", "B", "C"}, 0},
                                  Case{QDate(2024, 3, 5), {"A", "B", "X", "C"}, 2},
                                  Case{QDate(2024, 3, 19), {"A", "B", "X", "C"}, 2},
                                  Case{QDate(2024, 3, 20), {"A", "B", "C", "X"}, 3},
                                  Case{QDate(2025, 1, 1), {"A", "B", "C", "X"}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        form.reset();
        TForm1& window = OpenJan();
        window.tourPanel().TourName.setText("X");
        window.tourPanel().TourDate.setDate(c.date);
        window.tourPanel().TourAdd.click();
        ExpectNoMessage();
        EXPECT_EQ(TourNames(), c.order);
        EXPECT_EQ(SelectedRow(window.tourPanel().TourList), c.selected);
        EXPECT_EQ(window.tourPanel().TourList.count(), 4);
        EXPECT_EQ(window.tourPanel().TourName.text(), "X") << "the boxes keep what the user set";
        EXPECT_EQ(window.tourPanel().TourDate.date(), c.date);
        // The selected row is also the place in the records, so this finds the new tournament and
        // checks that the selection points at it.
        const Tour_& added = *std::next(window.currentPlayer()->tours.begin(), c.selected);
        // A new tournament starts with no rating and no games, whatever its neighbours hold.
        EXPECT_EQ(added.rank, 0);
        EXPECT_TRUE(added.games.empty());
        EXPECT_EQ(added.date, FromWidgetDate(c.date));
    }
}

TEST_F(TourEditingTest, ListLinesPadTheNameAndShowTheLongDate) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("   ");
    window.tourPanel().TourDate.setDate(QDate(2024, 3, 20));
    window.tourPanel().TourAdd.click();
    EXPECT_EQ(TourNames().back(), "   ") << "blanks are a name, stored as typed";
    const std::string longName = "Mistrzostwa Polski Juniorów w Szachach";
    window.tourPanel().TourName.setText(QString::fromStdString(longName));
    // The date box still says 20 March from the add before, so this one goes behind both C and the
    // blank name.
    window.tourPanel().TourAdd.click();
    // The name is filled up to 25 characters and one blank follows before the date: "A" gets 24
    // and then 1, and three blanks become 25. A longer name, here 38 characters, is not cut and
    // pushes its date to the right.
    EXPECT_EQ(
        Lines(window.tourPanel().TourList),
        (std::vector<QString>{
            "A                         5 marca 2024", "B                         5 marca 2024",
            "C                         20 marca 2024", QString(25, ' ') + " 20 marca 2024",
            QString::fromStdString(longName) + " 20 marca 2024"}));
    EXPECT_EQ(window.tourPanel().TourList.font().pixelSize(), 11);
    // Filling up with blanks lines the dates up only when every character has the same width.
    EXPECT_TRUE(QFontInfo(window.tourPanel().TourList.font()).fixedPitch());
}

TEST_F(TourEditingTest, AnEmptyNameIsRefusedByAddAndModify) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.clear();
    window.tourPanel().TourAdd.click();
    ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Proszę podać nazwę turnieju");
    EXPECT_EQ(message.caption, "Błąd");
    Select(1);
    // Selecting the line has just put "B" into the box, so it has to be emptied again.
    window.tourPanel().TourName.clear();
    window.tourPanel().TourModify.click();
    message = TakeMessage();
    EXPECT_EQ(message.text, "Proszę podać nazwę turnieju");
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_EQ(TourNames(), (Names{"A", "B", "C"}));

    // A name that is not empty can be refused too: this one in Cyrillic letters brings an error
    // and never reaches the records.
    window.tourPanel().TourName.setText("Кубок");
    window.tourPanel().TourAdd.click();
    EXPECT_EQ(TakeMessage().caption, "Błąd");
    EXPECT_EQ(TourNames(), (Names{"A", "B", "C"}));
}

TEST_F(TourEditingTest, SelectingALineLoadsItIntoTheBoxes) {
    TForm1& window = OpenJan();
    Select(2);
    EXPECT_EQ(window.tourPanel().TourName.text(), "C");
    EXPECT_EQ(window.tourPanel().TourDate.date(), QDate(2024, 3, 20));
}

TEST_F(TourEditingTest, DeleteAsksAndSelectsTheLineBefore) {
    struct Case {
        int row;
        Names order;
        int selected;
        QString name;
        QDate date;
    };
    const QDate today = ToWidgetDate(TestToday());
    // Deleting row 0 leaves no line before it, so nothing is selected and the boxes go back to an
    // empty name and today's date. Otherwise the line before is selected and loaded: deleting row
    // 1 selects row 0 and shows A.
    const std::vector<Case> cases{Case{0, {"B", "C"}, -1, "", today},
                                  Case{1, {"A", "C"}, 0, "A", QDate(2024, 3, 5)},
                                  Case{2, {"A", "B"}, 1, "B", QDate(2024, 3, 5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        form.reset();
        TForm1& window = OpenJan();
        Select(c.row);
        // Queued before the click, because the question is asked and answered inside it.
        dialogs.answers.push_back(MessageAnswer::yes);
        window.tourPanel().TourDel.click();
        const ShownMessage question = TakeMessage();
        EXPECT_EQ(question.text, "Czy na pewno usunąć turniej wraz ze wszystkimi grami?");
        EXPECT_EQ(question.caption, "Potwierdzenie");
        EXPECT_EQ(question.buttons, MessageButtons::yesNo);
        EXPECT_EQ(TourNames(), c.order);
        EXPECT_EQ(window.tourPanel().TourList.count(), 2);
        EXPECT_EQ(SelectedRow(window.tourPanel().TourList), c.selected);
        EXPECT_EQ(window.tourPanel().TourName.text(), c.name);
        EXPECT_EQ(window.tourPanel().TourDate.date(), c.date);
    }
}

TEST_F(TourEditingTest, DeleteAnsweredNoOrWithoutASelectionChangesNothing) {
    TForm1& window = OpenJan();
    // Nothing is selected yet, so not even the question may appear.
    window.tourPanel().TourDel.click();
    ExpectNoMessage();
    Select(1);
    // Text typed but not stored must outlive the refusal; loading the line again would bring back
    // "B".
    window.tourPanel().TourName.setText("edited");
    dialogs.answers.push_back(MessageAnswer::no);
    window.tourPanel().TourDel.click();
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    EXPECT_EQ(TourNames(), (Names{"A", "B", "C"}));
    EXPECT_EQ(window.currentPlayer()->tours.size(), 3u);
    EXPECT_EQ(SelectedRow(window.tourPanel().TourList), 1);
    EXPECT_EQ(window.tourPanel().TourName.text(), "edited");

    // Deleting the last one leaves an empty list.
    for (int left = 3; left > 0; --left) {
        // Deleting row 0 leaves nothing selected, so every pass has to select again, or the button
        // would do nothing.
        Select(0);
        dialogs.answers.push_back(MessageAnswer::yes);
        window.tourPanel().TourDel.click();
        TakeMessage();
    }
    EXPECT_EQ(window.tourPanel().TourList.count(), 0);
    EXPECT_TRUE(window.currentPlayer()->tours.empty());
}

TEST_F(TourEditingTest, ModifyMovesByDateAndKeepsRatingAndGames) {
    struct Case {
        int row;
        QString name;
        QDate date;
        Names order;
        int selected;
    };
    // The changed tournament is taken out and placed again by its date, behind others of that day.
    // B moved to 1 March comes first, and to 1 April last; C moved to 5 March goes behind A and B,
    // and so keeps row 2.
    const std::vector<Case> cases{
        // Only the name changes: A goes behind B, which has the same date.
        Case{0, "A2", QDate(2024, 3, 5), {"B", "A2", "C"}, 1},
        Case{1, "B", QDate(2024, 3, 1), {"B", "A", "C"}, 0},
        Case{1, "B", QDate(2024, 4, 1), {"A", "C", "B"}, 2},
        Case{2, "C", QDate(2024, 3, 5), {"A", "B", "C"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + std::to_string(c.row));
        form.reset();
        TForm1& window = OpenJan();
        // The address is kept to show later that the record was moved and not replaced by a new
        // one.
        const Tour_* moved = &*std::next(window.currentPlayer()->tours.begin(), c.row);
        // A copy is needed as well, since `moved` points at the very record that Modify changes.
        const Tour_ before = *moved;
        Select(c.row);
        window.tourPanel().TourName.setText(c.name);
        window.tourPanel().TourDate.setDate(c.date);
        window.tourPanel().TourModify.click();
        ExpectNoMessage();
        EXPECT_EQ(TourNames(), c.order);
        EXPECT_EQ(SelectedRow(window.tourPanel().TourList), c.selected);
        const Tour_& after = *std::next(window.currentPlayer()->tours.begin(), c.selected);
        EXPECT_EQ(&after, moved) << "the same record, moved";
        EXPECT_EQ(after.rank, before.rank);
        EXPECT_EQ(after.games, before.games);
        EXPECT_EQ(window.tourPanel().TourName.text(), c.name);
    }
}

TEST_F(TourEditingTest, ModifyWithoutASelectionCannotBePressedAndKeepsTheBoxes) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("X");
    window.tourPanel().TourDate.setDate(QDate(2000, 1, 1));
    EXPECT_FALSE(window.tourPanel().TourModify.isEnabled());
    // Qt ignores click() on a disabled button, so the handler does not run and the boxes stay as
    // typed.
    window.tourPanel().TourModify.click();
    ExpectNoMessage();
    EXPECT_EQ(window.tourPanel().TourName.text(), "X") << "the typed name is not erased";
    EXPECT_EQ(window.tourPanel().TourDate.date(), QDate(2000, 1, 1));
    EXPECT_EQ(TourNames(), (Names{"A", "B", "C"}));
    // Called without its button, the handler still only resets the boxes.
    window.tourPanel().TourModifyClick();
    EXPECT_EQ(window.tourPanel().TourName.text(), "");
    EXPECT_EQ(window.tourPanel().TourDate.date(), ToWidgetDate(TestToday()));
    EXPECT_EQ(TourNames(), (Names{"A", "B", "C"}));
}

}  // namespace
}  // namespace rach::testing

namespace rach::testing {
namespace {

TEST_F(TourEditingTest, KeysAndClicksOnTheListLoadTheTournament) {
    TForm1& window = OpenJan();
    window.activateWindow();
    window.tourPanel().TourList.setFocus();
    // With no current line the first Down goes to row 0, and the next one to row 1.
    QTest::keyClick(&window.tourPanel().TourList, Qt::Key_Down);
    EXPECT_EQ(SelectedRow(window.tourPanel().TourList), 0);
    EXPECT_EQ(window.tourPanel().TourName.text(), "A");
    QTest::keyClick(&window.tourPanel().TourList, Qt::Key_Down);
    EXPECT_EQ(window.tourPanel().TourName.text(), "B");
    // Makes the box differ from the record, so that a reload can be seen.
    window.tourPanel().TourName.setText("typed");
    const QRect line =
        window.tourPanel().TourList.visualItemRect(window.tourPanel().TourList.item(1));
    // Row 1 is already selected, so no change of selection is reported and the click itself has to
    // load the line. It is sent to the viewport because visualItemRect gives its coordinates
    // there.
    QTest::mouseClick(window.tourPanel().TourList.viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(window.tourPanel().TourName.text(), "B")
        << "a click on the selected line loads it again";
}

}  // namespace
}  // namespace rach::testing
