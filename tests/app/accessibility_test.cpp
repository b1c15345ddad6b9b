// What a screen reader is told: every box one types in or picks from, on every panel, has the
// name of its label, read through the accessibility tree the reader walks; the help row has
// access keys; the lists' font lines their columns up.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>

#include <map>
#include <string>

#include "form_fixture.h"

namespace rach::testing {
namespace {

class AccessibilityTest : public FormTest {};

// The inputs of a panel, as the user meets them: not the line inside a combo box or a date box,
// nor the calendar's, which is a window of its own.
std::vector<QWidget*> Inputs(QWidget& panel) {
    std::vector<QWidget*> inputs;
    for (QWidget* widget : panel.findChildren<QWidget*>()) {
        if (widget->window() != panel.window()) continue;
        const bool input = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QAbstractSpinBox*>(widget) ||
                           qobject_cast<QAbstractItemView*>(widget);
        QWidget* parent = widget->parentWidget();
        const bool inner =
            qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent);
        if (input && !inner) inputs.push_back(widget);
    }
    return inputs;
}

// What a screen reader reads as the input's name. An editable combo box gives its text as its
// name under X11 and leaves the name to the label it is labelled by.
std::string NameRead(QAccessibleInterface& reader) {
    if (reader.role() == QAccessible::ComboBox &&
        reader.text(QAccessible::Name) == reader.text(QAccessible::Value)) {
        for (const auto& [label, relation] : reader.relations(QAccessible::Label))
            return label->text(QAccessible::Name).toStdString();
    }
    return reader.text(QAccessible::Name).toStdString();
}

TEST_F(AccessibilityTest, EveryInputOfEveryPanelIsNamedByItsLabel) {
    WriteDatabase("Jan Kowalski\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ");
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    window.tourPanel().TourList.setCurrentRow(0);
    window.tourPanel().TourGames.click();
    const std::map<std::string, std::string> names{
        {"PlayerCB", "Imię i nazwisko gracza"},
        {"Directory", "Nazwa katalogu na wyniki"},
        {"TourList", "Turnieje"},
        {"TourName", "Nazwa turnieju"},
        {"TourDate", "Data turnieju"},
        {"PlayerRank", "Ranking w turnieju"},
        {"GamesList", "Partie w turnieju"},
        {"Round", "Runda"},
        {"PlayerScore", "Wynik: Gracz"},
        {"OppScore", "Wynik: Przeciwnik"},
        {"Opponent", "Imię i nazwisko przeciwnika"},
        {"Rank", "Ranking"},
    };
    std::size_t checked = 0;
    for (QFrame* panel : window.panels()) {
        SCOPED_TRACE(panel->objectName().toStdString());
        for (QWidget* input : Inputs(*panel)) {
            const std::string name = input->objectName().toStdString();
            SCOPED_TRACE(name);
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(input);
            ASSERT_NE(reader, nullptr);
            const auto expected = names.find(name);
            ASSERT_NE(expected, names.end()) << "an input without a name to check";
            EXPECT_EQ(NameRead(*reader), expected->second);
            ++checked;
        }
    }
    EXPECT_EQ(checked, names.size()) << "every named input is on a panel";
}

TEST_F(AccessibilityTest, TheHelpRowHasAccessKeys) {
    TForm1& window = Open();
    EXPECT_EQ(window.mainPanel().HelpRow->Help.text(), "Pomo&c (F1)");
    EXPECT_EQ(window.mainPanel().HelpRow->About.text(), "O p&rogramie");
    QAccessibleInterface* reader =
        QAccessible::queryAccessibleInterface(&window.mainPanel().HelpRow->About);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), "O programie");
}

TEST_F(AccessibilityTest, TheListsHaveAFixedPitchFont) {
    TForm1& window = Open();
    for (const QWidget* list : {static_cast<QWidget*>(&window.tourPanel().TourList),
                                static_cast<QWidget*>(&window.gamesPanel().GamesList)}) {
        const QFontMetrics metrics(list->font());
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
                  metrics.horizontalAdvance(QStringLiteral("WWWW")))
            << list->font().family().toStdString();
        EXPECT_EQ(list->font().pixelSize(), 11);
    }
}

// Where Courier New is missing and the system's fixed font is not fixed at all (Wine), the lists
// still get a font whose columns line up.
TEST(ListFontTest, AProportionalSystemFontFallsBackToAFixedPitchFamily) {
    const QStringList families = QFontDatabase::families();
    const QFont proportional(QStringLiteral("DejaVu Sans"));
    if (QFontInfo(proportional).fixedPitch()) GTEST_SKIP() << "no proportional font installed";
    QStringList withoutCourier = families;
    withoutCourier.removeAll(QStringLiteral("Courier New"));
    QFont chosen(ListFontFamily(withoutCourier, proportional));
    chosen.setPixelSize(11);
    const QFontMetrics metrics(chosen);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWW")))
        << chosen.family().toStdString();
    EXPECT_EQ(ListFontFamily(QStringList{QStringLiteral("Courier New")}, proportional),
              "Courier New");
}

}  // namespace
}  // namespace rach::testing
