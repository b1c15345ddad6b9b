#pragma once
// A one-line label that cuts its text with an ellipsis when it is too narrow, instead of
// wrapping or widening the window; text() stays whole.

#include <QLabel>

namespace rach {

class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rach
