/*
 * Carries out a publishing plan on a worker thread while a modal box counts the files and offers
 * to stop. Run starts the worker, waits in exec and joins the worker before it returns the stored
 * exception, null on success. The worker touches no widget: it posts its progress, and at the end
 * Done, to the box's thread. The atomic cancel flag is shared by both threads.
 */
#include "app/publish_progress.h"

#include <QMetaObject>
#include <QVBoxLayout>
#include <system_error>

#include "platform/file_io.h"

namespace rach {

PublishProgress::PublishProgress(publish::Plan& plan, publish::Transport& transport,
                                 std::atomic<bool>& cancel, const QString& server, QWidget* parent)
    : QDialog(parent), plan_(plan), transport_(transport), cancel_(cancel) {
    setWindowTitle(QStringLiteral("Opublikuj"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wysyłanie na serwer %1").arg(server), this));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("PublishCount"));
    bar_ = new QProgressBar(this);
    const std::size_t total = plan.uploads + plan.removals;
    // The total should be above zero: a range from 0 to 0 turns the bar into a busy indicator.
    bar_->setRange(0, static_cast<int>(total));
    count_->setText(QStringLiteral("plik 0 z %1").arg(total));
    button_ = new QPushButton(QStringLiteral("Anuluj"), this);
    button_->setObjectName(QStringLiteral("PublishCancel"));
    layout->addWidget(count_);
    layout->addWidget(bar_);
    layout->addWidget(button_, 0, Qt::AlignRight);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (finished_) {
            accept();
            return;
        }
        // Only asks the worker to stop; the box stays open until Done arrives.
        cancel_ = true;
        button_->setEnabled(false);
        count_->setText(QStringLiteral("Przerywanie po bieżącym pliku…"));
    });
    setMinimumWidth(360);
}

PublishProgress::~PublishProgress() {
    // Destroying a thread that is still joinable would end the program, so a worker left over is
    // stopped and awaited here.
    if (!worker_.joinable()) return;
    cancel_ = true;
    worker_.join();
}

std::exception_ptr PublishProgress::Run() {
    // The upload states are written on the worker: the signals that end the program must reach
    // this thread, whose handler removes their temporary files.
    StartThreadsWithoutEndingSignals([this] {
        try {
            StartWorker();
        } catch (const std::system_error&) {
            failure_ = std::make_exception_ptr(publish::PublishError(
                publish::Failure::other,
                "Nie udało się zacząć wysyłania: system nie dał programowi wątku. Zamknij inne "
                "programy i spróbuj ponownie."));
        }
    });
    // Without a worker nobody would post Done, and exec would wait for it.
    if (failure_) return failure_;
    exec();
    // Closed before the end: as Anuluj.
    if (!finished_) cancel_ = true;
    // After the join failure_ can be read without a lock.
    if (worker_.joinable()) worker_.join();
    return failure_;
}

void PublishProgress::StartWorker() {
    worker_ = std::thread([this] {
        try {
            publish::RunPlan(
                plan_, transport_,
                [this](std::size_t done, std::size_t total) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, done, total] {
                            // Progress posted before the click may arrive after it and would
                            // overwrite the message about stopping.
                            if (cancel_) return;
                            bar_->setValue(static_cast<int>(done));
                            count_->setText(QStringLiteral("plik %1 z %2").arg(done).arg(total));
                        },
                        Qt::QueuedConnection);
                },
                &cancel_);
        } catch (...) {
            failure_ = std::current_exception();  // read after the join
        }
        // Posted after success and failure alike, since the box closes itself only through Done.
        QMetaObject::invokeMethod(
            this, [this] { Done(); }, Qt::QueuedConnection);
    });
}

void PublishProgress::Done() {
    finished_ = true;
    // The result goes to the window's own box: this one closes.
    accept();
}

}  // namespace rach
