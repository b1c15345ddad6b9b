#pragma once
// The dialogs as Qt's own message boxes and file dialog.

#include "app/dialogs.h"

namespace rach {

// The boxes are modal to the active window.
class QtDialogs : public Dialogs {
public:
    MessageAnswer Message(const QString& text, const QString& caption,
                          MessageButtons buttons) override;
    std::optional<QString> OpenFile(const OpenFileOptions& options) override;
    void ErrorBox(const QString& text) override;
};

}  // namespace rach
