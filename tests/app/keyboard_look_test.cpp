// What the keyboard user sees and reaches: access keys, the focus frame of the panel buttons,
// and Escape in the calendar of the tournament date.

#include <QApplication>
#include <QCalendarWidget>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "form_fixture.h"

namespace rach::testing {
namespace {

// Relative luminance, from 0 for black to 1 for white. Each channel is first turned from its
// stored sRGB value into linear light; the three weights add up to 1, with green counting most.
double Luminance(QRgb rgb) {
    const auto channel = [](int v8) {
        const double v = v8 / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

// The order of the colours does not matter, as the lighter one is always put on top. The result
// runs from 1 for equal colours to 21 for white on black: 1.05 / 0.05.
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels that the focus changes to a contrast of at least 3:1, the least a focus frame
// needs to be seen.
int PixelsTheFocusMarks(QAbstractButton& button) {
    // The reason given is the Tab key, because a style may draw the focus frame only when the
    // focus came from the keyboard.
    button.setFocus(Qt::TabFocusReason);
    // A button that did not take the focus would give two equal pictures and a count of 0, so this
    // tells that case from a missing frame.
    EXPECT_TRUE(button.hasFocus());
    const QImage focused = button.grab().toImage();
    button.clearFocus();
    const QImage unfocused = button.grab().toImage();
    int marked = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            marked += Contrast(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0;
    return marked;
}

class KeyboardLookTest : public FormTest {
protected:
    // The window is made active, since a button can't have the focus in an inactive one. The
    // single player has a tournament with a game, so the lists on the other panels have a row to
    // choose.
    TForm1& OpenActive() {
        WriteDatabase("Jan Kowalski\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ");
        Open();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return *form;
    }
};

TEST_F(KeyboardLookTest, AccessKeysAreUniqueOnEachPanel) {
    TForm1& window = OpenActive();
    for (QFrame* panel : window.panels()) {
        SCOPED_TRACE(panel->objectName().toStdString());
        // A new set for each panel: panels are shown one at a time, so the same letter may serve
        // on two of them.
        QSet<QChar> keys;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            const QString text = button->text();
            const qsizetype at = text.indexOf(u'&');
            // Captions without a mark, or with the mark as their last character, have no access
            // key.
            if (at < 0 || at + 1 >= text.size()) continue;
            // Upper case on both sides, because Alt+b and Alt+B are the same key: "Wykresy i
            // &bilanse" gives B.
            const QChar key = text[at + 1].toUpper();
            EXPECT_FALSE(keys.contains(key)) << button->objectName().toStdString();
            keys.insert(key);
        }
        // Keeps the test from passing on a panel whose captions have lost their marks.
        EXPECT_GE(keys.size(), 4);
    }
    EXPECT_EQ(window.mainPanel().ExtrasBox.text(), "Wykresy i &bilanse");
}

TEST_F(KeyboardLookTest, AltBTogglesWykresyIBilanse) {
    TForm1& window = OpenActive();
    ASSERT_FALSE(window.mainPanel().ExtrasBox.isChecked());
    // The key is sent to a text box, the place where it could be taken for typing.
    QTest::keyClick(&window.mainPanel().Directory, Qt::Key_B, Qt::AltModifier);
    // A button answers its shortcut with a short animated click, so the tick comes a moment later
    // and has to be waited for.
    QTRY_VERIFY(window.mainPanel().ExtrasBox.isChecked());
    EXPECT_EQ(window.mainPanel().Directory.text(), "") << "the key is not typed into the box";
}

TEST_F(KeyboardLookTest, EveryFocusedPanelButtonShowsAFrame) {
    OpenActive();
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    const auto expectFrames = [](QFrame& panel) {
        SCOPED_TRACE(panel.objectName().toStdString());
        ASSERT_TRUE(panel.isVisible());
        for (QAbstractButton* button : panel.findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;  // the calendar's, while it is closed
            SCOPED_TRACE(button->objectName().toStdString());
            ASSERT_TRUE(button->isEnabled());
            // At least the perimeter of a frame around the caption.
            EXPECT_GE(PixelsTheFocusMarks(*button), button->fontMetrics().height() * 2);
        }
    };
    // A row is chosen before the check, because every visible button must be enabled there and
    // some work only on a chosen row. The games list and the player box are set for the same
    // reason.
    window.tourPanel().TourList.setCurrentRow(0);
    expectFrames(window.tourPanel());
    window.tourPanel().TourGames.click();
    window.gamesPanel().GamesList.setCurrentRow(0);
    expectFrames(window.gamesPanel());
    window.gamesPanel().hide();
    window.mainPanel().show();
    window.mainPanel().PlayerCB.setCurrentIndex(0);
    expectFrames(window.mainPanel());
}

TEST_F(KeyboardLookTest, EscapeInTheDateCalendarClosesOnlyTheCalendar) {
    OpenActive();
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    DateBox& date = window.tourPanel().TourDate;
    // Six pixels from the right edge is the arrow that opens the calendar; a click in the middle
    // would only put the cursor in the text.
    QTest::mouseClick(&date, Qt::LeftButton, {}, QPoint(date.width() - 6, date.height() / 2));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Makes sure that the popup is the calendar, so that the Escape below is tested on the right
    // window.
    ASSERT_TRUE(popup->isAncestorOf(date.calendarWidget()));
    QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    EXPECT_FALSE(date.calendarWidget()->isVisible());
    ExpectNoMessage();
}

}  // namespace
}  // namespace rach::testing
