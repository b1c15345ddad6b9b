// "MS Sans Serif" is a bitmap font on Windows (and in Wine), which Qt does not use: it falls
// back to a serif face, wider than the buttons' captions allow. "Microsoft Sans Serif" is the
// outline face of the same design; Tahoma and Segoe UI are there when it is not.

#include "app/window_font.h"

#include <QStringList>

namespace rach {

QFont WindowFont() {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                 QStringLiteral("Segoe UI")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace rach
