// Long work beside the window: the busy cursor, the box that says what is being done, and the
// work's failure reaching the caller.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <QApplication>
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
    // Both flags start at the opposite of what is expected, so a timer that never fires fails the
    // test.
    bool cursorAt500 = false;
    bool boxAt500 = true;
    QString boxText;
    // The timers are set before the call and fire only if RunWithFeedback keeps this thread's
    // event loop turning while the work sleeps.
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
        // 1500 ms outlasts both probes: the later one, at 1300 ms, still finds the work running.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        worked = true;
    });
    EXPECT_TRUE(worked);
    EXPECT_TRUE(cursorAt500);
    EXPECT_FALSE(boxAt500) << "no box before a second";
    EXPECT_EQ(boxText, QStringLiteral("Zapisywanie bazy danych…"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShownBox(), nullptr);
}

TEST(BusyFeedbackTest, ShortWorkShowsNothingAndAFailureReachesTheCaller) {
    bool cursorSeen = false;
    EXPECT_THROW(RunWithFeedback(nullptr, QStringLiteral("Tworzenie rachowników…"),
                                 [&] {
                                     // The look is taken inside the work, just before it throws,
                                     // so the flag keeps its value when the exception leaves.
                                     cursorSeen = QApplication::overrideCursor() != nullptr;
                                     throw std::runtime_error("dysk pełny");
                                 }),
                 std::runtime_error);
    EXPECT_FALSE(cursorSeen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShownBox(), nullptr);
}

}  // namespace
}  // namespace rach::testing
