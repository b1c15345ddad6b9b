// Long work beside the window: the busy cursor, the box that says what is being done, and the
// work's failure reaching the caller.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "app/busy_feedback.h"

namespace rach::testing {
namespace {

// Looks through the application's top-level widgets, because RunWithFeedback hands out no pointer
// to its box. A progress dialog that exists but is hidden does not count, so null means that no
// box is visible.
const QProgressDialog* ShownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

TEST(BusyFeedbackTest, LongWorkShowsTheBusyCursorThenABoxAndLeavesNeither) {
    QWidget window;
    window.show();
    bool cursorAt500 = false;
    bool boxAt500 = true;
    QString boxText;
    QTimer::singleShot(500, [&] {
        cursorAt500 = QApplication::overrideCursor() &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        boxAt500 = ShownBox() != nullptr;
    });
    QTimer::singleShot(1300, [&] {
        if (const QProgressDialog* box = ShownBox()) boxText = box->labelText();
    });
    bool worked = false;
    RunWithFeedback(&window, QStringLiteral("Zapisywanie bazy danych…"), [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        worked = true;
    });
    EXPECT_TRUE(worked);
    EXPECT_TRUE(cursorAt500);
    EXPECT_FALSE(boxAt500) << "no box before a second";
    EXPECT_EQ(boxText, QStringLiteral("Zapisywanie bazy danych…"));
    // Back in the event loop, the action is over.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShownBox(), nullptr);
}

bool BusyCursor() {
    return QApplication::overrideCursor() &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Generuj rachowniki: the save, then the pages, with the window's own work between them. One
// cursor from the first step to the last (the delays counted from the first), never an arrow
// between them; the box names the step under way.
TEST(BusyFeedbackTest, StepsOfOneActionShowOneCursorAndOneBoxFromTheFirstToTheLast) {
    QWidget window;
    window.show();
    const auto sleep = [](int ms) {
        return [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    };
    // 150 ms each: neither step alone would show the cursor.
    RunWithFeedback(&window, QStringLiteral("Zapisywanie bazy danych…"), sleep(150));
    EXPECT_FALSE(BusyCursor());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the window's own work
    RunWithFeedback(&window, QStringLiteral("Tworzenie rachowników…"), sleep(150));
    EXPECT_TRUE(BusyCursor()) << "200 ms after the first step began, kept to the end";
    QString boxText;
    QTimer::singleShot(800, [&] {
        if (const QProgressDialog* box = ShownBox()) boxText = box->labelText();
    });
    RunWithFeedback(&window, QStringLiteral("Zapisywanie strony klubu…"), sleep(1000));
    EXPECT_EQ(boxText, QStringLiteral("Zapisywanie strony klubu…"))
        << "a second after the first step, naming the third";
    EXPECT_TRUE(BusyCursor());
    QApplication::processEvents();
    EXPECT_FALSE(BusyCursor());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored once, as often as set";
    EXPECT_EQ(ShownBox(), nullptr);

    // A question between two steps ends the stretch: no busy cursor over it.
    RunWithFeedback(&window, QStringLiteral("Zapisywanie bazy danych…"), sleep(250));
    EXPECT_TRUE(BusyCursor());
    QEventLoop question;
    QTimer::singleShot(10, &question, &QEventLoop::quit);
    question.exec();
    EXPECT_FALSE(BusyCursor());
}

TEST(BusyFeedbackTest, ShortWorkShowsNothingAndAFailureReachesTheCaller) {
    bool cursorSeen = false;
    EXPECT_THROW(RunWithFeedback(nullptr, QStringLiteral("Tworzenie rachowników…"),
                                 [&] {
                                     cursorSeen = QApplication::overrideCursor() != nullptr;
                                     throw std::runtime_error("dysk pełny");
                                 }),
                 std::runtime_error);
    EXPECT_FALSE(cursorSeen);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShownBox(), nullptr);
}

}  // namespace
}  // namespace rach::testing
