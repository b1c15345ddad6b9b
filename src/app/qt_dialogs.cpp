#include "app/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace rach {

QString WithFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() > QChar(u'.')) return text + u'.';
    return text;
}

namespace {

// The interface is Polish; Qt's own button texts would be English without its translations.
void NamePolishButtons(QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("Tak"));
    if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QStringLiteral("Nie"));
}

}  // namespace

MessageAnswer QtDialogs::Message(const QString& text, const QString& caption,
                                 MessageButtons buttons) {
    const bool yesNo = buttons == MessageButtons::yesNo;
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    NamePolishButtons(box);
    const int pressed = box.exec();
    if (!yesNo) return MessageAnswer::ok;
    // Closing the box with Escape or its close button counts as No.
    return pressed == QMessageBox::Yes ? MessageAnswer::yes : MessageAnswer::no;
}

std::optional<QString> QtDialogs::OpenFile(const OpenFileOptions& options) {
    QFileDialog dialog(QApplication::activeWindow(), options.title, options.directory,
                       options.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(options.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void QtDialogs::ErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), WithFullStop(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    NamePolishButtons(box);
    box.exec();
}

}  // namespace rach
