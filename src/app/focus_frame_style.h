#pragma once
// The style of the buttons on the coloured panels: the focus frame is drawn solid in the
// button's text colour. The usual styles draw it faint or in a dark outline, which on the teal
// and the white buttons can hardly be told from a button without the focus.

#include <QProxyStyle>

namespace rach {

class FocusFrameStyle : public QProxyStyle {
public:
    // Over a fresh instance of the application's style, so the shared one is left alone.
    FocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    // Some styles draw no focus frame on a push button at all: it gets one here.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace rach
