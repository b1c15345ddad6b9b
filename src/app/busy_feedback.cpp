/*
 * Runs a job on a worker thread while a nested event loop keeps the caller's thread painting. The
 * worker ends by queuing quit on that loop; until then two one-shot timers may bring up the cursor
 * and the box. After the join the caller takes both away and passes on a caught exception.
 */
#include "app/busy_feedback.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace rach {

namespace {

constexpr std::chrono::milliseconds kBusyCursorAfter{200};
constexpr std::chrono::milliseconds kProgressBoxAfter{1000};

}  // namespace

void RunWithFeedback(QWidget* window, const QString& doing, const std::function<void()>& work) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so quit runs in the loop's own thread; when work ends before exec starts, the
        // call waits until the loop can take it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    bool cursorShown = false;
    std::unique_ptr<QProgressDialog> box;
    QTimer cursorTimer;
    cursorTimer.setSingleShot(true);
    QObject::connect(&cursorTimer, &QTimer::timeout, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorShown = true;
    });
    QTimer boxTimer;
    boxTimer.setSingleShot(true);
    QObject::connect(&boxTimer, &QTimer::timeout, [&] {
        // No cancel button: the work cannot be stopped half-way without losing data.
        box = std::make_unique<QProgressDialog>(doing, QString(), 0, 0, window);
        box->setWindowTitle(QStringLiteral("Rachowniki"));
        box->setWindowModality(Qt::WindowModal);
        box->setMinimumDuration(0);
        box->show();
    });
    cursorTimer.start(kBusyCursorAfter);
    boxTimer.start(kProgressBoxAfter);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After the join the worker can no longer write failure, so it is read below without a lock.
    worker.join();

    box.reset();
    if (cursorShown) QApplication::restoreOverrideCursor();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rach
