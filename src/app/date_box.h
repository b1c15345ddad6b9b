#pragma once
// The date picker: it shows the long format and has the calendar, and it also takes a date
// typed in any form ReadTypedDate reads.

#include <optional>

#include <QDateEdit>

#include "editing/typed_date.h"
#include "platform/regional_dates.h"

namespace rach {

// The refusal of a typed date that is no date; also the box's tip while it shows such a text.
QString UnreadDateText(const QString& typed);

class DateBox : public QDateEdit {
public:
    explicit DateBox(QWidget* parent = nullptr);

    // Shows the long format of the regional settings and reads typed dates in their order; the
    // tip names forms to type, example among them. Without it the box reads only what it shows.
    void SetRegionalDates(const RegionalDates& dates, DateTime example);
    // What was typed becomes the date, and the box shows it in the long format.
    void FinishTyping();
    // The text typed last when it is no date: the box did not take it and kept its date. Empty
    // when what was typed last was read.
    // The box goes on showing that text, marked, with the refusal as its tip, until a date is
    // typed or shown.
    const QString& UnreadText() const { return unread_; }
    void ForgetUnreadText();
    // The text that could not be read, shown again and selected for typing over.
    void ShowUnreadSelected();
    // Shows the date; a text that could not be read is forgotten.
    void ShowDate(QDate date);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    // Typed characters go into the text as typed; the picker's own editing of one field at a
    // time would scatter them over the fields.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab leaves the box: the picker's own Tab would walk its day, month and year first.
    bool focusNextPrevChild(bool next) override;

private:
    // A typed date or the text the box shows; nothing outside the box's range.
    std::optional<QDate> Read(const QString& text) const;

    const RegionalDates* dates_ = nullptr;
    MonthNames months_;
    // Notes the typed text when it cannot be read, before the box puts its date back.
    void NoteUnread();
    // The box shows the unread text again (the picker put its date back), marked.
    void ShowUnread();

    QString regularTip_;
    bool typing_ = false;  // the first typed character replaces the date shown
    QString unread_;
};

}  // namespace rach
