#pragma once
// What the window asks of the desktop: modal message boxes, the file-open dialog and the error
// box. The window reaches them only through this interface, so tests can script the answers.

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/regional_dates.h"

namespace rach {

enum class MessageButtons { ok, yesNo };
enum class MessageAnswer { ok, yes, no };

struct OpenFileOptions {
    QString title;
    QString filter;         // Qt form: "Text (*.txt);;All (*)"
    QString defaultSuffix;  // without the dot
    QString directory;
};

// A box with buttons of its own, for a choice that is no plain yes or no.
struct ChoiceBox {
    QString text;
    QString caption;
    QString detail;  // a second paragraph, empty for none
    QStringList buttons;
    int defaultButton = 0;
};

// A tournament's name and day, as the tournament panel takes them.
struct TourAnswer {
    QString name;
    QDate date;
};

struct TourQuestion {
    QString title;
    TourAnswer initial;
    const RegionalDates* dates = nullptr;  // the formats the date box shows and reads
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal box without an icon; returns the button pressed. Enter presses defaultAnswer;
    // closing a question with Escape or its close box answers No.
    virtual MessageAnswer Message(const QString& text, const QString& caption,
                                  MessageButtons buttons, MessageAnswer defaultAnswer) = 0;
    // The same with OK, or with No as the default of a question.
    MessageAnswer Message(const QString& text, const QString& caption, MessageButtons buttons) {
        return Message(text, caption, buttons,
                       buttons == MessageButtons::ok ? MessageAnswer::ok : MessageAnswer::no);
    }
    // The index of the button pressed; -1 when the box was closed otherwise.
    virtual int Choose(const ChoiceBox& box) = 0;
    // Shows a local file (a page of the site) in the user's browser.
    virtual void OpenInBrowser(const QString& file) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const OpenFileOptions& options) = 0;
    // The name and day of a tournament, or nothing when the user cancelled.
    virtual std::optional<TourAnswer> AskTour(const TourQuestion& question) = 0;
    // An error nobody handled: the application title as caption, the error icon, one OK button.
    virtual void ErrorBox(const QString& text) = 0;
    // The chosen folder (it exists), or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFolder(const QString& title, const QString& directory) = 0;
    // Shows a folder in the user's file manager.
    virtual void OpenFolder(const QString& folder) = 0;
    // The index of the line chosen from items, or nothing when the user cancelled.
    virtual std::optional<int> ChooseFromList(const QString& title, const QString& label,
                                              const QStringList& items) = 0;
};

// The error text with a full stop added when its last character comes after '.' in character
// order (a letter or a digit, for instance).
QString WithFullStop(const QString& text);

}  // namespace rach
