#include "app/busy_feedback.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include "base/worker_pool.h"

namespace rach {

namespace {

constexpr std::chrono::milliseconds kBusyCursorAfter{200};
constexpr std::chrono::milliseconds kProgressBoxAfter{1000};

// The steps of one stretch, and what they have shown so far. Only the window's thread uses it.
struct Stretch {
    QElapsedTimer clock;
    bool stepRunning = false;
    bool cursorShown = false;
    std::unique_ptr<QProgressDialog> box;
};

// A plain pointer, not an owner: a stretch still open when the program ends (a save as the
// window closes) must not outlive the application object in a static destructor.
Stretch*& CurrentStretch() {
    static Stretch* current = nullptr;
    return current;
}

void EndStretch() {
    Stretch*& current = CurrentStretch();
    if (!current || current->stepRunning) return;
    current->box.reset();
    if (current->cursorShown) QApplication::restoreOverrideCursor();
    delete current;
    current = nullptr;
}

}  // namespace

void RunWithFeedback(QWidget* window, const QString& doing, const std::function<void()>& work) {
    Stretch*& current = CurrentStretch();
    if (!current) {
        current = new Stretch;
        current->clock.start();
    }
    Stretch& stretch = *current;
    stretch.stepRunning = true;

    QEventLoop loop;
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::vector<std::jthread> worker;
    AddThreads(worker, 0, 1, [&](std::size_t) {
        run();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    const auto remaining = [&](std::chrono::milliseconds after) {
        return std::max<qint64>(0, after.count() - stretch.clock.elapsed());
    };
    QTimer cursorTimer;
    cursorTimer.setSingleShot(true);
    QObject::connect(&cursorTimer, &QTimer::timeout, [&] {
        if (stretch.cursorShown) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        stretch.cursorShown = true;
    });
    QTimer boxTimer;
    boxTimer.setSingleShot(true);
    QObject::connect(&boxTimer, &QTimer::timeout, [&] {
        if (stretch.box) {
            stretch.box->setLabelText(doing);
            return;
        }
        // No cancel button: the work cannot be stopped half-way without losing data.
        stretch.box = std::make_unique<QProgressDialog>(doing, QString(), 0, 0, window);
        stretch.box->setWindowTitle(QStringLiteral("Rachowniki"));
        stretch.box->setWindowModality(Qt::WindowModal);
        stretch.box->setMinimumDuration(0);
        stretch.box->show();
    });
    cursorTimer.start(static_cast<int>(remaining(kBusyCursorAfter)));
    boxTimer.start(static_cast<int>(remaining(kProgressBoxAfter)));
    if (worker.empty()) {
        run();  // the system gave no thread: the work is done all the same, the window waits
    } else {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.clear();  // joins
    }

    stretch.stepRunning = false;
    // The stretch ends when the window's thread next runs an event loop without a step in it:
    // back in the window's own loop, or in a question's. A step that follows at once runs
    // before that.
    QTimer::singleShot(0, &EndStretch);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rach
