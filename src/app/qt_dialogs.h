#pragma once
// The dialogs as Qt's own message boxes and file dialog.

#include "app/dialogs.h"

namespace rach {

// The boxes are modal to the active window and open over it (over the program's window when
// none is active).
class QtDialogs : public Dialogs {
public:
    using Dialogs::Message;
    MessageAnswer Message(const QString& text, const QString& caption, MessageButtons buttons,
                          MessageAnswer defaultAnswer) override;
    int Choose(const ChoiceBox& box) override;
    void OpenInBrowser(const QString& file) override;
    std::optional<QString> OpenFile(const OpenFileOptions& options) override;
    std::optional<TourAnswer> AskTour(const TourQuestion& question) override;
    void ErrorBox(const QString& text) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& directory) override;
    void OpenFolder(const QString& folder) override;
    std::optional<int> ChooseFromList(const QString& title, const QString& label,
                                      const QStringList& items) override;
};

}  // namespace rach
