#include "app/date_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/widget_text.h"

namespace rach {

namespace {

// The month of a name as the locale writes it (also the genitive "maja", the short "maj." and
// any unambiguous beginning of three letters or more), 0 when none.
int MonthOfName(const QString& word, const QLocale& locale) {
    if (word.size() < 3) return 0;
    int found = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const QString& name : {locale.monthName(month, QLocale::LongFormat),
                                    locale.monthName(month, QLocale::ShortFormat),
                                    locale.standaloneMonthName(month, QLocale::LongFormat),
                                    locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
            QString bare = name;
            bare.remove(u'.');
            if (bare.compare(word, Qt::CaseInsensitive) == 0) return month;
            if (bare.startsWith(word, Qt::CaseInsensitive)) {
                if (found != 0 && found != month) return 0;
                found = month;
            }
        }
    }
    return found;
}

// The parts of the short pattern in order: 'd', 'M' and 'y', with the separator between them.
struct PatternOrder {
    QString fields;
    QChar separator = u'.';
};

PatternOrder OrderOf(const std::string& icuPattern) {
    PatternOrder order;
    for (const QChar c : QString::fromUtf8(icuPattern)) {
        if ((c == u'd' || c == u'M' || c == u'y') && !order.fields.contains(c))
            order.fields += c;
        else if (!c.isLetter() && c != u'\'' && order.fields.size() == 1)
            order.separator = c;
    }
    if (order.fields.size() != 3) order.fields = QStringLiteral("dMy");
    return order;
}

std::optional<QDate> DateOf(const std::string& cp1250, const RegionalDates& dates) {
    DateTime value = 0;
    if (!dates.TryStrToDateTime(cp1250, value)) return std::nullopt;
    return ToWidgetDate(value);
}

}  // namespace

std::optional<QDate> ReadTypedDate(const QString& text, const RegionalDates& dates,
                                   const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const std::optional<std::string> cp1250 = FromWidgetText(trimmed);
    if (!cp1250) return std::nullopt;
    // The short format, with a time of day or as year-month-day too.
    if (std::optional<QDate> date = DateOf(*cp1250, dates)) return date;

    QStringList parts;
    QString part;
    for (const QChar c : trimmed + u' ') {
        if (c.isLetterOrNumber() && (part.isEmpty() || part.back().isDigit() == c.isDigit())) {
            part += c;
            continue;
        }
        if (!part.isEmpty()) parts.push_back(part);
        part.clear();
        if (c.isLetterOrNumber()) part += c;
    }
    if (parts.size() != 3) return std::nullopt;
    int day = -1;
    int month = -1;
    QStringList numbers;
    for (const QString& p : parts) {
        if (p.front().isDigit()) {
            numbers.push_back(p);
        } else {
            if (month != -1) return std::nullopt;
            month = MonthOfName(p, locale);
            if (month == 0) return std::nullopt;
        }
    }
    const PatternOrder order = OrderOf(dates.shortPattern());
    // The numbers stand in the order of the short format, the month named or not.
    QString fields = order.fields;
    if (month != -1) fields.remove(u'M');
    if (numbers.size() != fields.size()) return std::nullopt;
    QString yearText;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i] == u'd') day = numbers[i].toInt();
        if (fields[i] == u'M') month = numbers[i].toInt();
        if (fields[i] == u'y') yearText = numbers[i];
    }
    if (day < 1 || month < 1 || month > 12) return std::nullopt;
    // Written again in the short format, so that a short year finds its century as there.
    QStringList rewritten;
    for (const QChar f : order.fields) {
        rewritten.push_back(f == u'd'   ? QString::number(day)
                            : f == u'M' ? QString::number(month)
                                        : yearText);
    }
    const std::optional<std::string> again = FromWidgetText(rewritten.join(order.separator));
    if (!again) return std::nullopt;
    return DateOf(*again, dates);
}

std::optional<QDate> DateBox::Typed(const QString& text) const {
    if (dates_ == nullptr) return std::nullopt;
    std::optional<QDate> date = ReadTypedDate(text, *dates_, locale());
    if (date && (*date < minimumDate() || *date > maximumDate())) return std::nullopt;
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
        if (!typing_) lineEdit()->selectAll();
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

void DateBox::FinishTyping() {
    interpretText();
    typing_ = false;
}

void DateBox::focusInEvent(QFocusEvent* event) {
    typing_ = false;
    QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    typing_ = false;
    QDateEdit::focusOutEvent(event);
}

}  // namespace rach
