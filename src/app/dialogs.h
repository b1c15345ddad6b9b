#pragma once
// What the window asks of the desktop: modal message boxes, the file-open dialog and the error
// box. The window reaches them only through this interface, so tests can script the answers.

#include <optional>

#include <QString>

namespace rach {

enum class MessageButtons { ok, yesNo };
enum class MessageAnswer { ok, yes, no };

struct OpenFileOptions {
    QString title;
    QString filter;         // Qt form: "Text (*.txt);;All (*)"
    QString defaultSuffix;  // without the dot
    QString directory;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal box without an icon; returns the button pressed.
    virtual MessageAnswer Message(const QString& text, const QString& caption,
                                  MessageButtons buttons) = 0;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const OpenFileOptions& options) = 0;
    // An error nobody handled: the application title as caption, the error icon, one OK button.
    virtual void ErrorBox(const QString& text) = 0;
};

// The error text with a full stop added when its last character comes after '.' in character
// order (a letter or a digit, for instance).
QString WithFullStop(const QString& text);

}  // namespace rach
