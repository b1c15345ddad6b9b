#include "app/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/widget_text.h"

namespace rach {

namespace {

// The mark of a text that is no date: a pale red behind black text (contrast above 12:1).
const QColor kUnreadBackground(0xff, 0xc8, 0xc8);

}  // namespace

QString UnreadDateText(const QString& typed) {
    return QStringLiteral(
               "Nie można odczytać daty „%1”: takiego dnia nie ma albo data ma "
               "nieznaną postać. Proszę podać prawidłową datę.")
        .arg(typed);
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    // The date changes when the typing is done, not at each readable beginning of it: "2026. 02.
    // 3" on the way to an impossible "2026. 02. 30." is no date the user meant.
    setKeyboardTracking(false);
    // A date chosen in the calendar or with the arrow keys replaces a text that was no date.
    connect(this, &QDateEdit::dateChanged, this, [this] { ForgetUnreadText(); });
}

void DateBox::SetRegionalDates(const RegionalDates& dates, DateTime example) {
    dates_ = &dates;
    months_ = MonthNames::Of(dates.localeName());
    setLocale(LocaleOf(dates.localeName()));
    setDisplayFormat(QtDateFormat(dates.longPattern()));
    // The numbers alone in the order of the short format: "18 5 2024", "2024 5 18".
    DateShape blanks{dates.shortShape().order, ' ', 1, 1, 4};
    regularTip_ = QStringLiteral("Datę można też wpisać, np. %1 albo %2")
                      .arg(ToWidgetText(dates.ShortDate(example)),
                           ToWidgetText(ShapedDate(CivilDate{2024, 5, 18}, blanks)));
    setToolTip(regularTip_);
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
            ForgetUnreadText();
            lineEdit()->selectAll();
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
    ShowUnread();
}

void DateBox::ShowUnread() {
    if (unread_.isEmpty()) return;
    {
        // A move of the cursor in the focused box makes the picker show its date again: the
        // text goes in unheard.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(unread_);
    }
    QPalette marked = palette();
    marked.setColor(QPalette::Base, kUnreadBackground);
    marked.setColor(QPalette::Text, Qt::black);
    lineEdit()->setPalette(marked);
    setToolTip(UnreadDateText(unread_));
}

void DateBox::ShowUnreadSelected() {
    ShowUnread();
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->selectAll();
}

void DateBox::ForgetUnreadText() {
    if (unread_.isEmpty()) return;
    unread_.clear();
    lineEdit()->setPalette(palette());
    setToolTip(regularTip_);
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void DateBox::ShowDate(QDate date) {
    ForgetUnreadText();
    setDate(date);
}

void DateBox::focusInEvent(QFocusEvent* event) {
    typing_ = false;
    QDateEdit::focusInEvent(event);
    ShowUnread();
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    NoteUnread();
    typing_ = false;
    QDateEdit::focusOutEvent(event);
    ShowUnread();
}

bool DateBox::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

}  // namespace rach
