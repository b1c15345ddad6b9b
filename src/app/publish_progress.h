#pragma once
// The box of a run of uploads: how many files of how many, Anuluj, and at the end the closing
// line or what failed. The uploads run on a thread of their own, so the window keeps drawing.

#include <atomic>
#include <exception>
#include <thread>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "publish/publisher.h"

namespace rach {

class PublishProgress : public QDialog {
public:
    // cancel is the transport's too, so Anuluj also stops the file under way.
    PublishProgress(publish::Plan& plan, publish::Transport& transport, std::atomic<bool>& cancel,
                    const QString& server, QWidget* parent);
    ~PublishProgress() override;

    // Runs the plan while the box is shown; the failure, if any, after it closed. Closing the
    // box is Anuluj.
    std::exception_ptr Run();

private:
    // Starts the thread that sends; throws std::system_error when the system gives none.
    void StartWorker();
    void Done();

    publish::Plan& plan_;
    publish::Transport& transport_;
    QLabel* count_;
    QProgressBar* bar_;
    QPushButton* button_;
    std::atomic<bool>& cancel_;
    std::exception_ptr failure_;
    std::thread worker_;
    bool finished_ = false;
};

}  // namespace rach
