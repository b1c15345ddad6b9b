// The panels' layout: everything inside the window and nothing on top of anything else, at the
// size the window opens with and in a larger window; lists and boxes take what a larger window
// adds, buttons keep their size; Tab on MainPanel goes as the eye reads.

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "form_fixture.h"

namespace rach::testing {
namespace {

class LayoutTest : public FormTest {
protected:
    // A player with a tournament of a few games, so that every panel has lines to show.
    TForm1& OpenWithGames() {
        // One tournament with three games, so that both lists have rows and the heading of the
        // games panel has a long name to show.
        WriteDatabase(
            "Jan Kowalski\njan\n1 3 Mistrzostwa Śląska\n5.03.2024\n132 Anna Żak\n"
            "1 120 350 290 Paweł Źródło\n2 141 400 1 Bartosz Nowak\n3 118 300 310 ");
        return Open();
    }

    // Shows one panel as its buttons do.
    void ShowPanel(TForm1& window, const QFrame& panel) {
        // Goes back to MainPanel first, from the games through the tournaments, and then forward
        // to the wanted panel. The order of the two checks matters: GamesOK brings up the
        // tournament panel, which the second one then leaves.
        if (window.gamesPanel().isVisible()) window.gamesPanel().GamesOK.click();
        if (window.tourPanel().isVisible()) window.tourPanel().TourReturn.click();
        if (&panel != &window.mainPanel()) {
            window.mainPanel().PlayerCB.setCurrentIndex(0);
            // Setting the index from code does not count as a user's choice, so the handler is
            // called directly to load the player before MakeStats.
            window.mainPanel().PlayerCBChange();
            window.mainPanel().MakeStats.click();
        }
        if (&panel == &window.gamesPanel()) {
            window.tourPanel().TourList.setCurrentRow(0);
            window.tourPanel().TourGames.click();
        }
        ASSERT_EQ(VisiblePanel(), &panel);
        // Lets the waiting resize and layout events run; sizes read before that could still be the
        // old ones.
        QApplication::processEvents();
    }
};

QRect InWindow(const QWidget& widget, const QWidget& window) {
    // A widget's position is relative to its parent. In the window's coordinates, widgets with
    // different parents can be compared.
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

// What the user clicks or types into: the panels' own controls, not their inner parts.
bool Interactive(const QWidget& widget) {
    // Decided by base class, so controls derived from these, such as the date box, count as well.
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr;
}

bool InsideAnInteractive(const QWidget& widget, const QWidget& panel) {
    // The line in a combo box or the scroll bar button of a list belongs to its control and
    // overlaps it by nature, so such parts are left out. The climb stops at the panel itself.
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &panel;
         up = up->parentWidget())
        if (Interactive(*up)) return true;
    return false;
}

// Failures name the widget and the size of the window.
void ExpectLaidOut(const TForm1& window, const QFrame& panel) {
    const QRect area = window.rect();
    std::vector<const QWidget*> interactive;
    for (const QWidget* widget : panel.findChildren<QWidget*>()) {
        // Visible as far as the window is concerned: widgets hidden on purpose have no place that
        // matters.
        if (!widget->isVisibleTo(&window) || InsideAnInteractive(*widget, panel)) continue;
        const QRect placed = InWindow(*widget, window);
        EXPECT_TRUE(area.contains(placed))
            << widget->objectName().toStdString() << " at " << placed.x() << "," << placed.y()
            << " " << placed.width() << "x" << placed.height() << " in " << area.width() << "x"
            << area.height();
        // Labels and frames must lie inside the window too, but only controls are compared with
        // each other, as a frame may rightly surround a control.
        if (Interactive(*widget)) interactive.push_back(widget);
    }
    // Without enough controls found, the comparison of pairs below would pass without checking
    // anything.
    EXPECT_GE(interactive.size(), 4u) << panel.objectName().toStdString();
    for (std::size_t i = 0; i < interactive.size(); ++i)
        for (std::size_t j = i + 1; j < interactive.size(); ++j)
            EXPECT_FALSE(
                InWindow(*interactive[i], window).intersects(InWindow(*interactive[j], window)))
                << interactive[i]->objectName().toStdString() << " and "
                << interactive[j]->objectName().toStdString() << " in " << area.width() << "x"
                << area.height();
}

TEST_F(LayoutTest, EveryPanelFitsTheWindowAndGrowsWithItsListsNotItsButtons) {
    TForm1& window = OpenWithGames();
    const QSize opened = window.size();
    EXPECT_EQ(opened, QSize(475, 611));
    struct Measured {
        QSize mainPanel, playerBox, tourList, gamesList, opponent;
        std::map<const QWidget*, QSize> buttons;
        std::vector<double> mainButtonShares;  // of MainPanel's width
    };
    const std::vector<const QPushButton*> buttons{
        &window.tourPanel().TourAdd, &window.tourPanel().TourGames, &window.gamesPanel().GameAdd,
        &window.gamesPanel().GamesOK};
    const std::vector<const QPushButton*> mainButtons{&window.mainPanel().MakeStats,
                                                      &window.mainPanel().RestoreVersion};
    std::vector<Measured> measured;
    // The size the window opens with comes first and the larger one second; small and large below
    // depend on this order.
    for (const QSize size : {opened, QSize(1000, 800)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        Measured m;
        // Every panel is shown once at this size, so that its layout has run before the sizes of
        // the then hidden lists are read further down.
        for (const QFrame* panel : window.panels()) {
            ShowPanel(window, *panel);
            ExpectLaidOut(window, *panel);
            // A button is measured only while its panel is shown, as the size of a hidden one may
            // not be up to date.
            for (const QPushButton* button : buttons)
                if (button->isVisible()) m.buttons[button] = button->size();
        }
        ShowPanel(window, window.mainPanel());
        const QPointF centre = QRectF(window.mainPanel().geometry()).center();
        EXPECT_NEAR(centre.x() / size.width(), 0.5, 0.01);
        // The panel sits a little above the middle. In a window 800 high its centre must be at
        // 360, give or take 8.
        EXPECT_NEAR(centre.y() / size.height(), 0.45, 0.01);
        EXPECT_EQ(window.tourPanel().geometry(), window.rect());
        EXPECT_EQ(window.gamesPanel().geometry(), window.rect());
        m.mainPanel = window.mainPanel().size();
        for (const QPushButton* button : mainButtons)
            m.mainButtonShares.push_back(double(button->width()) / m.mainPanel.width());
        m.playerBox = window.mainPanel().PlayerCB.size();
        m.tourList = window.tourPanel().TourList.size();
        m.gamesList = window.gamesPanel().GamesList.size();
        m.opponent = window.gamesPanel().Opponent.size();
        measured.push_back(m);
    }
    // These references are taken after the loop, when measured no longer grows and can't move its
    // elements.
    const Measured& small = measured.front();
    const Measured& large = measured.back();
    EXPECT_GT(large.mainPanel.width(), small.mainPanel.width());
    EXPECT_GT(large.playerBox.width(), small.playerBox.width());
    for (const QSize& list : {small.tourList, small.gamesList}) EXPECT_GT(list.height(), 100);
    EXPECT_GT(large.tourList.width(), small.tourList.width());
    EXPECT_GT(large.tourList.height(), small.tourList.height());
    EXPECT_GT(large.gamesList.width(), small.gamesList.width());
    EXPECT_GT(large.gamesList.height(), small.gamesList.height());
    EXPECT_GT(large.opponent.width(), small.opponent.width());
    EXPECT_EQ(large.buttons, small.buttons) << "buttons keep their size";
    // MainPanel's buttons fill the panel as at its designed width, not its left part.
    for (std::size_t i = 0; i < mainButtons.size(); ++i)
        EXPECT_NEAR(large.mainButtonShares[i], small.mainButtonShares[i], 0.05);
    // Shows that each listed button was seen; two empty maps would also have been equal.
    EXPECT_EQ(small.buttons.size(), buttons.size());

    // The smallest window the user can make still holds every panel.
    window.resize(window.minimumSize());
    for (const QFrame* panel : window.panels()) {
        ShowPanel(window, *panel);
        ExpectLaidOut(window, *panel);
    }
}

TEST_F(LayoutTest, TheGameHeadingShowsAWholeTournamentNameAtTheSizeTheWindowOpensWith) {
    TForm1& window = OpenWithGames();
    ShowPanel(window, window.gamesPanel());
    EXPECT_EQ(window.gamesPanel().GamesTour.text(), "Mistrzostwa Śląska - 5 marca 2024");
    // The text's own width against the room inside the label. The text property holds the whole
    // heading even when part of it is cut off on the screen, so comparing the text alone is not
    // enough.
    EXPECT_LE(window.gamesPanel().GamesTour.fontMetrics().horizontalAdvance(
                  window.gamesPanel().GamesTour.text()),
              window.gamesPanel().GamesTour.contentsRect().width());
}

TEST_F(LayoutTest, TabOnMainPanelGoesTopToBottomAndLeftToRight) {
    TForm1& window = OpenWithGames();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // The panel's controls in reading order: by row, then from the left.
    std::vector<QWidget*> reading;
    // Only controls that Tab can reach now are collected: shown, enabled, not part of another
    // control, and willing to take the focus by Tab.
    for (QWidget* widget : window.mainPanel().findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && Interactive(*widget) &&
            !InsideAnInteractive(*widget, window.mainPanel()) &&
            (widget->focusPolicy() & Qt::TabFocus) != 0)
            reading.push_back(widget);
    std::sort(reading.begin(), reading.end(), [&](const QWidget* a, const QWidget* b) {
        const QRect ra = InWindow(*a, window), rb = InWindow(*b, window);
        // Two controls are in different rows only if one ends above the top of the other. Heights
        // 10 to 30 and 35 to 55 are two rows; 10 to 30 and 14 to 34 are one row, where the left
        // edge decides. So controls of unequal height side by side stay together.
        if (ra.bottom() < rb.top()) return true;
        if (rb.bottom() < ra.top()) return false;
        return ra.left() < rb.left();
    });
    ASSERT_GE(reading.size(), 12u) << "no player chosen: Zmień gracza and Usuń gracza are off";
    EXPECT_EQ(reading.front(), &window.mainPanel().PlayerCB);
    EXPECT_EQ(reading.back(), &window.mainPanel().HelpRow->About);

    window.mainPanel().PlayerCB.setFocus();
    std::vector<QWidget*> tabbed;
    // Notes the focus first and then presses Tab, so the last press leaves the last control and
    // must come round to the first.
    for (std::size_t i = 0; i < reading.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The combo box's line holds the focus for the box.
        while (focused->parentWidget() != nullptr && InsideAnInteractive(*focused, window))
            focused = focused->parentWidget();
        tabbed.push_back(focused);
        // The key goes to the widget that really has the focus, which may be the line inside the
        // control just noted.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(window.mainPanel().PlayerCB.isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == &window.mainPanel().PlayerCB)
        << "round to the start, not " << QApplication::focusWidget()->objectName().toStdString()
        << " " << QApplication::focusWidget()->metaObject()->className();
    // Names are compared instead of pointers, so that a failure prints both orders in readable
    // form.
    std::vector<std::string> expected, got;
    for (const QWidget* w : reading) expected.push_back(w->objectName().toStdString());
    for (const QWidget* w : tabbed) got.push_back(w->objectName().toStdString());
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace rach::testing
