// fontconfig puts its default sans face in the place of "MS Sans Serif".

#include "app/window_font.h"

namespace rach {

QFont WindowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace rach
