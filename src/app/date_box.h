#pragma once
// The date picker: it shows the long format and has the calendar, and it also takes a date
// typed in any form ReadTypedDate reads.

#include <optional>

#include <QDateEdit>

#include "editing/typed_date.h"
#include "platform/regional_dates.h"

namespace rach {

class DateBox : public QDateEdit {
public:
    // The formats typed dates are read in; without them the box reads only its display format.
    void SetRegionalDates(const RegionalDates* dates);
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
    MonthNames months_;
    bool typing_ = false;  // the first typed character replaces the date shown
};

}  // namespace rach
