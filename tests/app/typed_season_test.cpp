// A season typed as a person types it: every key goes to the widget that has the focus, never
// to a box the test picks, and after each sequence the window shows what was typed.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <vector>

#include "form_fixture.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// Text and keys in one string: "Ola{Tab}ola{Enter}", "{Alt+D}", "{Shift+Tab}", "{Ctrl+S}".
void Type(const QString& keys) {
    qsizetype at = 0;
    while (at < keys.size()) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus before "
                                  << keys.mid(at).toStdString();
        if (keys[at] != u'{') {
            const qsizetype end = keys.indexOf(u'{', at);
            const QString text = keys.mid(at, end < 0 ? -1 : end - at);
            QTest::keyClicks(focus, text);
            at += text.size();
            continue;
        }
        const qsizetype end = keys.indexOf(u'}', at);
        const QString name = keys.mid(at + 1, end - at - 1);
        at = end + 1;
        Qt::KeyboardModifiers modifiers;
        QString key = name;
        for (const auto& [prefix, modifier] :
             {std::pair{QStringLiteral("Alt+"), Qt::AltModifier},
              std::pair{QStringLiteral("Ctrl+"), Qt::ControlModifier},
              std::pair{QStringLiteral("Shift+"), Qt::ShiftModifier}}) {
            if (key.startsWith(prefix)) {
                modifiers |= modifier;
                key = key.mid(prefix.size());
            }
        }
        const Qt::Key code = key == "Tab"
                                 ? (modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab)
                             : key == "Enter" ? Qt::Key_Return
                             : key == "Esc"   ? Qt::Key_Escape
                             : key == "Home"  ? Qt::Key_Home
                             : key == "Down"  ? Qt::Key_Down
                                              : static_cast<Qt::Key>(key.front().unicode());
        QTest::keyClick(focus, code, modifiers);
        // An access key presses its button as a click shown on screen: a tenth of a second.
        if (modifiers & Qt::AltModifier) QTest::qWait(150);
        QApplication::processEvents();
    }
}

// What a box shows, as the user reads it.
QString Shown(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return spin->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    return {};
}

struct Box {
    const char* name;
    const char* text;
};

struct Step {
    const char* keys;
    const char* panel;              // the one panel visible afterwards
    const char* focus;              // the widget with the caret
    std::vector<Box> boxes;         // what some boxes show
    int tours = -1;                 // lines of the tournament list (-1: not looked at)
    int games = -1;                 // lines of the game list
    const char* message = nullptr;  // the one message shown by the step
};

class TypedSeasonTest : public FormTest {
protected:
    void Open() {
        FormTest::Open();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }

    template <typename T>
    T* Named(const char* name) {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.keys);
            Type(QString::fromUtf8(step.keys));
            const QFrame* panel = VisiblePanel();
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->objectName().toStdString(), step.panel);
            const QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // The combo box's line has the focus for the combo box.
            const QWidget* owner = qobject_cast<const QComboBox*>(focus->parentWidget())
                                       ? focus->parentWidget()
                                       : focus;
            const QWidget* spin = qobject_cast<const QAbstractSpinBox*>(focus->parentWidget())
                                      ? focus->parentWidget()
                                      : owner;
            EXPECT_EQ(spin->objectName().toStdString(), step.focus);
            for (const Box& box : step.boxes) {
                const QWidget* widget = Named<QWidget>(box.name);
                if (widget != nullptr) {
                    EXPECT_EQ(Shown(widget).toStdString(), box.text) << box.name;
                }
            }
            if (step.tours >= 0) {
                EXPECT_EQ(Named<QListWidget>("TourList")->count(), step.tours);
            }
            if (step.games >= 0) {
                EXPECT_EQ(Named<QListWidget>("GamesList")->count(), step.games);
            }
            if (step.message != nullptr) {
                EXPECT_EQ(TakeMessage().text.toStdString(), step.message);
            } else {
                ExpectNoMessage();
            }
        }
    }
};

const char* const kUnreadDate =
    "Nie można odczytać daty „31.02.2026”: takiego dnia nie ma albo data ma nieznaną postać. "
    "Proszę podać prawidłową datę.";

// The box keeps what was typed, however often the tournament is added: never another date.
TEST_F(TypedSeasonTest, AnImpossibleDateStaysAsTypedAndIsNeverAdded) {
    Open();
    Play({
        {"Ola Pies{Tab}ola{Enter}", "TourPanel", "TourName", {{"TourPlayer", "Ola Pies"}}, 0},
        {"Puchar{Tab}31.02.2026{Tab}", "TourPanel", "TourAdd", {{"TourDate", "31.02.2026"}}, 0},
    });
    // Marked, and its tip says why.
    const auto* box = Named<QAbstractSpinBox>("TourDate");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toolTip().toStdString(), kUnreadDate);
    const QLineEdit* line = box->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->palette().color(QPalette::Base), box->palette().color(QPalette::Base));
    Play({
        {"{Alt+D}", "TourPanel", "TourDate", {{"TourDate", "31.02.2026"}}, 0, -1, kUnreadDate},
        {"{Alt+D}", "TourPanel", "TourDate", {{"TourDate", "31.02.2026"}}, 0, -1, kUnreadDate},
        {"28.02.2026{Enter}", "TourPanel", "TourName", {{"TourDate", "28 lutego 2026"}}, 1},
    });
    EXPECT_NE(box->toolTip().toStdString(), kUnreadDate) << "a date read ends the mark";
    EXPECT_EQ(line->palette().color(QPalette::Base), box->palette().color(QPalette::Base));
}

// Back from the games, the old name is selected as after "Dodaj turniej": typing replaces it.
TEST_F(TypedSeasonTest, TheNameBoxIsSelectedAfterOkAsAfterAdding) {
    WriteDatabase("Ola Pies\nola\n1 0 Puchar Wiosny\n12.04.2026\n140 ");
    Open();
    Play({
        {"Ola Pies{Tab}ola{Enter}", "TourPanel", "TourName", {}, 1},
        {"{Shift+Tab} {Alt+P}", "GamesPanel", "PlayerRank", {}, -1, 0},
        {"{Alt+O}Turniej Jesienny", "TourPanel", "TourName", {{"TourName", "Turniej Jesienny"}}},
    });
}

// Whether the tournament is new or holds its rating, the caret starts in the first box read,
// "Ranking w turnieju", and the same keys type the same game.
TEST_F(TypedSeasonTest, TheCaretStartsInTheSameBoxForEveryTournament) {
    const Step game{
        "145{Tab}3{Tab}1{Tab}1{Tab}Adam Kot{Tab}160{Enter}",      "GamesPanel", "Opponent",
        {{"PlayerRank", "145"}, {"Round", "3"}, {"Rank", "160"}}, -1,           1};
    WriteDatabase("Ola Pies\nola\n1 0 Puchar Wiosny\n12.04.2026\n140 ");
    Open();
    Play({
        {"Ola Pies{Tab}ola{Enter}", "TourPanel", "TourName", {}, 1},
        {"{Shift+Tab} {Alt+P}", "GamesPanel", "PlayerRank", {{"PlayerRank", "140"}}, -1, 0},
        game,
        {"{Alt+O}Nowy{Tab}1.05.2026{Enter}", "TourPanel", "TourName", {}, 2},
        {"{Alt+P}", "GamesPanel", "PlayerRank", {{"PlayerRank", ""}}, -1, 0},
        game,
    });
}

// A season from an empty folder to stat.dat, each step typed where the caret is.
TEST_F(TypedSeasonTest, ASeasonTypedThroughTheKeyboardEndsInStatDat) {
    Open();
    Play({
        {"Ola Pies{Tab}ola{Enter}", "TourPanel", "TourName", {{"TourPlayer", "Ola Pies"}}, 0},
        {"Puchar Wiosny{Tab}12.04.2026{Enter}",
         "TourPanel",
         "TourName",
         {{"TourName", "Puchar Wiosny"}},
         1},
        {"{Alt+P}", "GamesPanel", "PlayerRank", {{"PlayerRank", ""}}, -1, 0},
        {"140{Tab}1{Tab}2{Tab}0{Tab}Ewa Nowak{Tab}150{Enter}",
         "GamesPanel",
         "Opponent",
         {{"Round", "1"}, {"Opponent", "Ewa Nowak"}},
         -1,
         1},
        // The boxes keep the round and the scores: the next opponent of the round.
        {"Jan Lis{Enter}", "GamesPanel", "Opponent", {}, -1, 2},
        {"{Alt+O}", "TourPanel", "TourName", {{"TourName", "Puchar Wiosny"}}, 1},
        {"Turniej Jesienny{Tab}3.10.2026{Enter}",
         "TourPanel",
         "TourName",
         {{"TourName", "Turniej Jesienny"}},
         2},
        {"{Alt+P}", "GamesPanel", "PlayerRank", {{"PlayerRank", ""}}, -1, 0},
        {"120{Tab}1{Tab}0{Tab}2{Tab}Ewa Nowak{Tab}155{Enter}", "GamesPanel", "Opponent", {}, -1, 1},
        {"{Esc}{Shift+Tab}{Home} {Alt+P}",
         "GamesPanel",
         "PlayerRank",
         {{"PlayerRank", "140"}},
         -1,
         2},
        {"{Tab}3{Tab}1{Tab}1{Tab}Adam Kot{Tab}160{Enter}", "GamesPanel", "Opponent", {}, -1, 3},
        {"{Alt+O}{Ctrl+S}", "TourPanel", "TourName", {}, 2},
    });
    EXPECT_EQ(ReadBytes(start / "stat.dat"),
              "Ola Pies\r\nola\r\n2 3 Puchar Wiosny\r\n12.04.2026\r\n140 Ewa Nowak\r\n1 150 2 0 "
              "Jan Lis\r\n1 150 2 0 Adam Kot\r\n3 160 1 1 1 Turniej Jesienny\r\n3.10.2026\r\n120 "
              "Ewa Nowak\r\n1 155 0 2 ");
}

}  // namespace
}  // namespace rach::testing
