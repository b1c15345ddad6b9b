#include "app/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/widget_text.h"

namespace rach {

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    // The date changes when the typing is done, not at each readable beginning of it: "2026. 02.
    // 3" on the way to an impossible "2026. 02. 30." is no date the user meant.
    setKeyboardTracking(false);
}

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

std::optional<QDate> DateBox::Read(const QString& text) const {
    std::optional<QDate> date;
    const std::optional<std::string> cp1250 = FromWidgetText(text);
    if (dates_ != nullptr && cp1250) {
        if (const std::optional<DateTime> day = ReadTypedDate(*cp1250, *dates_, months_))
            date = ToWidgetDate(*day);
    }
    if (!date) {
        // What the box shows, also in letters Windows-1250 has not ("2026년 5월 18일"). Qt's
        // reading of its display format takes more than that ("2026. 02. 30." for a day in
        // February), so only a text it would show again is its.
        const QDate shown = QDateEdit::dateTimeFromText(text).date();
        if (shown.isValid() && textFromDateTime(QDateTime(shown, time())) == text.trimmed())
            date = shown;
    }
    if (!date || *date < minimumDate() || *date > maximumDate()) return std::nullopt;
    return date;
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    if (Read(input)) return QValidator::Acceptable;
    if (dates_ == nullptr) return QDateEdit::validate(input, pos);
    // Anything that could still become a date may be typed.
    for (const QChar c : input) {
        if (!c.isLetterOrNumber() && !c.isSpace() && !c.isPunct()) return QValidator::Invalid;
    }
    return input.size() <= 40 ? QValidator::Intermediate : QValidator::Invalid;
}

void DateBox::fixup(QString& input) const {
    // A text that is no date stays as typed, for the refusal to quote it.
    if (dates_ == nullptr) QDateEdit::fixup(input);
}

QDateTime DateBox::dateTimeFromText(const QString& text) const {
    if (std::optional<QDate> date = Read(text)) return QDateTime(*date, time());
    return dates_ == nullptr ? QDateEdit::dateTimeFromText(text) : dateTime();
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
    unread_ = Read(text) || text == textFromDateTime(dateTime()) ? QString() : text;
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
