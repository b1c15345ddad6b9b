#pragma once
// The dialogs as Qt's own message boxes and file dialog.

#include "platform/dialogs.h"

class QWidget;

namespace rach {

class QtDialogs : public Dialogs {
public:
    // parent: the window the boxes are modal to; may be set later.
    void SetParent(QWidget* parent) { parent_ = parent; }

    MessageAnswer Message(const QString& text, const QString& caption,
                          MessageButtons buttons) override;
    std::optional<QString> OpenFile(const OpenFileOptions& options) override;
    void ErrorBox(const QString& text) override;

private:
    QWidget* parent_ = nullptr;  // not owned
};

}  // namespace rach
