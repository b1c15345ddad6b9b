#include "app/qt_dialogs.h"

#include "app/tour_dialog.h"
#include "app/wrapped_text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace rach {

QString WithFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() > QChar(u'.')) return text + u'.';
    return text;
}

namespace {

// The interface is Polish; Qt's own button texts would be English without its translations.
// A box answers to the underlined letter alone: T and N for Tak and Nie.
void NamePolishButtons(QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("&Tak"));
    if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QStringLiteral("&Nie"));
}

// Each button's access key: the first letter of its caption that no button before it took.
void MarkAccessKeys(const QList<QAbstractButton*>& buttons) {
    QString taken;
    for (QAbstractButton* button : buttons) {
        QString text = button->text();
        if (text.contains(u'&')) continue;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar letter = text[i].toLower();
            if (!letter.isLetter() || taken.contains(letter)) continue;
            taken += letter;
            text.insert(i, u'&');
            button->setText(text);
            break;
        }
    }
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

namespace {

// More lines than this go into a list that scrolls, so the question and the buttons stay on the
// screen however many lines there are.
constexpr qsizetype kLinesInABox = 20;

// Answers to the letters alone, as a message box does.
class LetterDialog : public QDialog {
public:
    using QDialog::QDialog;
    std::vector<std::pair<int, QPushButton*>> letters;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            for (const auto& [key, button] : letters)
                if (event->key() == key) {
                    button->click();
                    return;
                }
        QDialog::keyPressEvent(event);
    }
};

// A box whose text before its last paragraph is a scrolling list of lines.
MessageAnswer ListBox(const QString& lines, const QString& question, const QString& caption,
                      MessageButtons buttons, MessageAnswer defaultAnswer) {
    const bool yesNo = buttons == MessageButtons::yesNo;
    LetterDialog dialog(Owner());
    dialog.setWindowTitle(caption);
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QPlainTextEdit(lines, &dialog);
    list->setObjectName(QStringLiteral("MessageLines"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumSize(520, 320);
    layout->addWidget(list, 1);
    auto* label = new QLabel(question, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* box = new QDialogButtonBox(&dialog);
    layout->addWidget(box);
    MessageAnswer answer = yesNo ? MessageAnswer::no : MessageAnswer::ok;
    const auto add = [&](const QString& text, MessageAnswer given) {
        QPushButton* button = box->addButton(text, QDialogButtonBox::AcceptRole);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, given] {
            answer = given;
            dialog.accept();
        });
        if (given == defaultAnswer || !yesNo) {
            button->setDefault(true);
            button->setFocus();
        }
        return button;
    };
    if (yesNo) {
        QPushButton* yes = add(QStringLiteral("&Tak"), MessageAnswer::yes);
        QPushButton* no = add(QStringLiteral("&Nie"), MessageAnswer::no);
        dialog.letters = {{Qt::Key_T, yes}, {Qt::Key_N, no}};
    } else {
        add(QStringLiteral("OK"), MessageAnswer::ok);
    }
    dialog.exec();  // Escape and the close box leave answer at Nie
    return answer;
}

}  // namespace

MessageAnswer QtDialogs::Message(const QString& text, const QString& caption,
                                 MessageButtons buttons, MessageAnswer defaultAnswer) {
    const qsizetype split = text.lastIndexOf(QStringLiteral("\n\n"));
    if (split > 0 && text.left(split).count(u'\n') >= kLinesInABox)
        return ListBox(text.left(split), text.mid(split + 2), caption, buttons, defaultAnswer);
    const bool yesNo = buttons == MessageButtons::yesNo;
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner());
    NamePolishButtons(box);
    if (yesNo) {
        box.setDefaultButton(defaultAnswer == MessageAnswer::yes ? QMessageBox::Yes
                                                                 : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    WrapLongWords(box);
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
    MarkAccessKeys(buttons);
    if (choice.defaultButton >= 0 && choice.defaultButton < buttons.size()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[choice.defaultButton]));
        box.setEscapeButton(buttons[choice.defaultButton]);
    }
    WrapLongWords(box);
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
    WrapLongWords(box);
    box.exec();
}

}  // namespace rach
