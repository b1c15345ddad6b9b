/*
 * Takes over the focus rectangle and leaves the other primitives to the base style. For a focused
 * push button, drawControl lets the base style paint first and then sends a rectangle through
 * drawPrimitive, so both ways give the same frame.
 */
#include "app/focus_frame_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>

namespace rach {

FocusFrameStyle::FocusFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A check box's caption stands on the panel, a push button's on the button.
    const QPalette::ColorRole text = qobject_cast<const QCheckBox*>(widget) != nullptr
                                         ? QPalette::WindowText
                                         : QPalette::ButtonText;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option->palette.color(text), 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers a pixel more than the rectangle's width and height: for 80 by 24,
    // drawing 79 by 23 keeps the frame inside.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
    QStyleOptionFocusRect frame;
    // Copies the common part of the button's option, palette included, which drawPrimitive needs
    // for the colour; the rectangle is replaced next.
    frame.QStyleOption::operator=(*option);
    frame.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
    drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
}

}  // namespace rach
