/*
 * Shows a message's text through one QTextDocument, whose text width is the state that sizing and
 * painting share. The width is changed even from const methods, so each of them lays the document
 * out for its own width before reading or drawing it. WrapLongWords puts such a widget over a
 * message box's label, and works on the texts the box holds at the time of the call.
 */
#include "app/wrapped_text.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextOption>

namespace rach {

namespace {

constexpr int kCharactersInALine = 70;

}  // namespace

WrappedText::WrappedText(const QString& text, QWidget* parent) : QWidget(parent) {
    // Without this the document's own margin would be added to the measured width and height.
    document_.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_.setDefaultTextOption(option);
    document_.setDefaultFont(font());
    document_.setPlainText(text);
    // The text is painted, not held by a label, so assistive tools get it as the widget's name.
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappedText::LineWidth() const { return fontMetrics().averageCharWidth() * kCharactersInALine; }

void WrappedText::LayOut(int width) const {
    if (document_.textWidth() != width) document_.setTextWidth(width);
}

QSize WrappedText::sizeHint() const {
    // A width of -1 turns wrapping off, so idealWidth() is that of the longest unbroken line; the
    // hint takes it up to LineWidth() and then asks for the height at that width.
    LayOut(-1);
    const int width = std::min(static_cast<int>(std::ceil(document_.idealWidth())), LineWidth());
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const { return sizeHint(); }

int WrappedText::heightForWidth(int width) const {
    LayOut(width);
    // Rounded up, so that a fraction of a pixel does not cut the last line.
    return static_cast<int>(std::ceil(document_.size().height()));
}

void WrappedText::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // A size query may have left the document at another width than the widget really has.
    LayOut(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document_.documentLayout()->draw(&painter, context);
}

void WrappedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The document keeps a font of its own and does not follow the widget's; the new one
        // changes the size too, so the layout has to ask again.
        document_.setDefaultFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void WrapLongWords(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        QLabel* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        if (label == nullptr || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            continue;
        const QFontMetrics metrics = label->fontMetrics();
        const int line = metrics.averageCharWidth() * kCharactersInALine;
        const QStringList words = label->text().split(QRegularExpression(QStringLiteral("\\s+")));
        // Words are measured whole: at an average of 6 pixels a character, one wider than 420
        // brings the replacement, while a long text of short words stays with the label.
        if (std::none_of(words.begin(), words.end(), [&](const QString& word) {
                return metrics.horizontalAdvance(word) > line;
            }))
            continue;
        const int at = grid->indexOf(label);
        if (at < 0) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // The box owns it, as its own label.
        auto* text = new WrappedText(label->text(), &box);
        text->setObjectName(QString::fromLatin1(name) + QStringLiteral("_wrapped"));
        text->setFont(label->font());
        text->setContentsMargins(label->contentsMargins());
        grid->addWidget(text, row, column, rows, columns);
        // Both now lie in the same grid cells, and a hidden widget takes no room there. The label
        // is kept because the box reads its text() from it.
        label->hide();
    }
}

}  // namespace rach
