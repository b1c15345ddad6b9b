#include "app/tour_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widget_text.h"

namespace rach {

namespace {

// What a title bar holds beside the title: the icon, the buttons, their margins.
constexpr int kTitleBarControls = 160;

// Wide enough for the whole title in the title bar, in the bold face window managers use.
int WidthForTitle(const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControls;
}

}  // namespace

TourDialog::TourDialog(const TourQuestion& question, QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(this)), date_(new DateBox) {
    setWindowTitle(question.title);
    name_->setText(question.initial.name);
    date_->setParent(this);
    date_->setCalendarPopup(true);
    if (question.dates != nullptr)
        date_->SetRegionalDates(*question.dates, FromWidgetDate(question.initial.date));
    date_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    date_->setDate(question.initial.date);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The interface is Polish; Qt's own button texts would be English without its translations.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nazwa turnieju"), name_);
    fields->addRow(QStringLiteral("Data turnieju"), date_);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(std::max(sizeHint().width(), WidthForTitle(question.title)));
}

TourAnswer TourDialog::answer() {
    date_->FinishTyping();
    return TourAnswer{name_->text(), date_->date(), date_->UnreadText()};
}

}  // namespace rach
