/*
 * Paints the label's text shortened to the width it has at that moment, and reports a small
 * minimum width so that a layout may squeeze it.
 */
#include "app/eliding_label.h"

#include <QPainter>

namespace rach {

QSize ElidingLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    // Without this the whole text would set the minimum width.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), hint.height()};
}

void ElidingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

}  // namespace rach
