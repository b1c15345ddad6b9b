#include "app/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/widget_text.h"

namespace rach {

void DateBox::SetRegionalDates(const RegionalDates& dates, DateTime example) {
    dates_ = &dates;
    months_ = MonthNames::Of(dates.localeName());
    setLocale(LocaleOf(dates.localeName()));
    setDisplayFormat(QtDateFormat(dates.longPattern()));
    // The numbers alone in the order of the short format: "18 5 2024", "2024 5 18".
    DateShape blanks{dates.shortShape().order, ' ', 1, 1, 4};
    setToolTip(QStringLiteral("Datę można też wpisać, np. %1 albo %2")
                   .arg(ToWidgetText(dates.ShortDate(example)),
                        ToWidgetText(ShapedDate(CivilDate{2024, 5, 18}, blanks))));
}

std::optional<QDate> DateBox::Typed(const QString& text) const {
    if (dates_ == nullptr) return std::nullopt;
    const std::optional<std::string> cp1250 = FromWidgetText(text);
    if (!cp1250) return std::nullopt;
    const std::optional<DateTime> day = ReadTypedDate(*cp1250, *dates_, months_);
    if (!day) return std::nullopt;
    const QDate date = ToWidgetDate(*day);
    if (date < minimumDate() || date > maximumDate()) return std::nullopt;
    return date;
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    if (Typed(input)) return QValidator::Acceptable;
    const QValidator::State shown = QDateEdit::validate(input, pos);
    if (shown != QValidator::Invalid) return shown;
    // Anything that could still become a date may be typed.
    for (const QChar c : input) {
        if (!c.isLetterOrNumber() && !c.isSpace() && !c.isPunct()) return QValidator::Invalid;
    }
    return input.size() <= 40 ? QValidator::Intermediate : QValidator::Invalid;
}

void DateBox::fixup(QString& input) const {
    if (Typed(input)) return;
    QDateEdit::fixup(input);
}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    if (std::optional<QDate> date = Typed(text)) return QDateTime(*date, time());
    return QDateEdit::dateTimeFromText(text);
}

}  // namespace rach

namespace rach {

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.front().isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (typed) {
        if (!typing_) {
            lineEdit()->selectAll();
            unread_.clear();
        }
        typing_ = true;
        lineEdit()->insert(text);
    } else if (event->key() == Qt::Key_Backspace) {
        lineEdit()->backspace();
    } else if (event->key() == Qt::Key_Delete) {
        lineEdit()->del();
    } else {
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DateBox::NoteUnread() {
    if (!typing_) return;
    const QString text = lineEdit()->text();
    unread_ = Typed(text) || text == textFromDateTime(dateTime()) ? QString() : text;
}

void DateBox::FinishTyping() {
    NoteUnread();
    interpretText();
    typing_ = false;
}

void DateBox::focusInEvent(QFocusEvent* event) {
    typing_ = false;
    QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    NoteUnread();
    typing_ = false;
    QDateEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

}  // namespace rach
