#pragma once
// The date picker: it shows the long format and has the calendar, and it also takes a date
// typed in the short format or as day, month (number or name) and year.

#include <optional>

#include <QDateEdit>

#include "platform/regional_dates.h"

namespace rach {

// A date typed by the user: the short format of dates (5.03.2024, 5.03.24), or three parts
// (day, month as a number or a name, year) separated by blanks or marks, in the order of the
// short format. Nothing when it is none of these.
std::optional<QDate> ReadTypedDate(const QString& text, const RegionalDates& dates,
                                   const QLocale& locale);

class DateBox : public QDateEdit {
public:
    // The formats typed dates are read in; without them the box reads only its display format.
    void SetRegionalDates(const RegionalDates* dates) { dates_ = dates; }
    // What was typed becomes the date, and the box shows it in the long format.
    void FinishTyping();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    // Typed characters go into the text as typed; the picker's own editing of one field at a
    // time would scatter them over the fields.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<QDate> Typed(const QString& text) const;

    const RegionalDates* dates_ = nullptr;
    bool typing_ = false;  // the first typed character replaces the date shown
};

}  // namespace rach
