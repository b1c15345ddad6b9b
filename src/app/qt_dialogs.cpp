#include "app/qt_dialogs.h"

#include "app/tour_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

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

// Without a parent a box opens in the middle of the screen; with no active window (no window
// manager, or the window lost the focus) the program's own window is the parent.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !widget->isModal() && widget->windowType() == Qt::Window)
            return widget;
    }
    return nullptr;
}

}  // namespace

MessageAnswer QtDialogs::Message(const QString& text, const QString& caption,
                                 MessageButtons buttons, MessageAnswer defaultAnswer) {
    const bool yesNo = buttons == MessageButtons::yesNo;
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner());
    NamePolishButtons(box);
    if (yesNo) {
        box.setDefaultButton(defaultAnswer == MessageAnswer::yes ? QMessageBox::Yes
                                                                 : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    const int pressed = box.exec();
    if (!yesNo) return MessageAnswer::ok;
    // Closing the box with Escape or its close button counts as No.
    return pressed == QMessageBox::Yes ? MessageAnswer::yes : MessageAnswer::no;
}

int QtDialogs::Choose(const ChoiceBox& choice) {
    QMessageBox box(QMessageBox::NoIcon, choice.caption, choice.text, QMessageBox::NoButton,
                    Owner());
    box.setInformativeText(choice.detail);
    QList<QAbstractButton*> buttons;
    for (const QString& text : choice.buttons) {
        buttons.push_back(box.addButton(text, QMessageBox::AcceptRole));
    }
    if (choice.defaultButton >= 0 && choice.defaultButton < buttons.size()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[choice.defaultButton]));
        box.setEscapeButton(buttons[choice.defaultButton]);
    }
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void QtDialogs::OpenInBrowser(const QString& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

std::optional<QString> QtDialogs::OpenFile(const OpenFileOptions& options) {
    QFileDialog dialog(Owner(), options.title, options.directory, options.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(options.defaultSuffix);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<TourAnswer> QtDialogs::AskTour(const TourQuestion& question) {
    TourDialog dialog(question, Owner());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.answer();
}

std::optional<QString> QtDialogs::ChooseFolder(const QString& title, const QString& directory) {
    QFileDialog dialog(Owner(), title, directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void QtDialogs::OpenFolder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

std::optional<int> QtDialogs::ChooseFromList(const QString& title, const QString& label,
                                             const QStringList& items) {
    QInputDialog dialog(Owner());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // A list shows many copies at once; a drop-down would show one.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Anuluj"));
    dialog.resize(520, 360);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const int index = static_cast<int>(items.indexOf(dialog.textValue()));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

void QtDialogs::ErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), WithFullStop(text),
                    QMessageBox::Ok, Owner());
    NamePolishButtons(box);
    box.exec();
}

}  // namespace rach
