/*
 * Sets colours, fonts, tab order, access keys and accessible names on widgets handed in by the
 * caller, and follows or changes the selected line of a list. These are free functions with no
 * state of their own: what they set lives on in the widgets. Both frame painters go through
 * PaintFrame and then Paint, and ListFont leaves the choice of family to ListFontFamily.
 * WatchSelection and EndWatch form a pair and need the same list and context.
 */
#include "app/panel_look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QSignalBlocker>

namespace rach {

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kSilver(0xc0, 0xc0, 0xc0);
// Black on teal or on green falls short of a contrast of 4.5:1; white has more than 4.7.
const QColor kLabelText(0xff, 0xff, 0xff);

void Paint(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    // Starts from the widget's present palette, so the second call PaintFrame makes keeps the
    // colour set by the first.
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    // A child widget does not fill its own background by default; without this the Window colour
    // would not show.
    if (role == QPalette::Window) widget.setAutoFillBackground(true);
}

void PaintFrame(QFrame& frame, QFrame::Shadow shadow, const QColor& colour) {
    frame.setFrameShape(QFrame::Panel);
    frame.setFrameShadow(shadow);
    Paint(frame, QPalette::Window, colour);
    Paint(frame, QPalette::WindowText, kLabelText);
}

// QFontInfo describes the font really matched, not the one asked for, so a proportional substitute
// is found out.
bool FixedPitch(const QFont& font) { return QFontInfo(font).fixedPitch(); }

}  // namespace

void PaintPanel(QFrame& panel) { PaintFrame(panel, QFrame::Raised, kTeal); }

void PaintInset(QFrame& frame) { PaintFrame(frame, QFrame::Sunken, kGreen); }

void PaintBoxes(std::initializer_list<QWidget*> boxes) {
    for (QWidget* box : boxes) Paint(*box, QPalette::Base, kSilver);
}

QFont PixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString ListFontFamily(const QStringList& families, const QFont& systemFixed) {
    if (families.contains(QStringLiteral("Courier New"))) return QStringLiteral("Courier New");
    if (FixedPitch(systemFixed)) return systemFixed.family();
    for (const QString& family : families) {
        // Reached only when the system's font is not fixed-pitch: with A proportional and B fixed
        // among the families, B is taken.
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return systemFixed.family();
}

QFont ListFont() {
    QFont font(ListFontFamily(QFontDatabase::families(),
                              QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    return font;
}

void Place(QWidget& parent, std::initializer_list<std::pair<QWidget*, const char*>> widgets) {
    for (auto [widget, name] : widgets) {
        widget->setParent(&parent);
        widget->setObjectName(QString::fromLatin1(name));
    }
}

void LayButtonRow(QHBoxLayout& layout, QWidget& row, std::initializer_list<QPushButton*> buttons) {
    layout.setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : buttons) layout.addWidget(button);
    layout.addStretch(1);
    row.setLayout(&layout);
}

void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void SetAccessKey(QAbstractButton& button, QChar letter) {
    QString text = button.text();
    const qsizetype at = text.indexOf(letter);
    // The search is case-sensitive. "Zapisz" with p becomes "Za&pisz"; a caption without the
    // letter, or with a mark already, stays as it is.
    if (at < 0 || text.contains(u'&')) return;
    text.insert(at, u'&');
    button.setText(text);
}

void NameBox(QLabel& label, QWidget& box) {
    label.setBuddy(&box);
    QString name = label.text();
    name.remove(u'&');
    if (name.endsWith(u':')) name.chop(1);
    box.setAccessibleName(name);
}

void WatchSelection(QListWidget& list, QObject& context, const std::function<void()>& changed) {
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, &context,
                     changed);
    // A model reset clears the selection without selectionChanged, so it needs its own connection.
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, &context, changed);
    QObject::connect(list.model(), &QAbstractItemModel::rowsRemoved, &context, changed);
}

void EndWatch(QListWidget& list, QObject& context) {
    // Cuts every connection from the two models to context, not only those WatchSelection made.
    QObject::disconnect(list.selectionModel(), nullptr, &context, nullptr);
    QObject::disconnect(list.model(), nullptr, &context, nullptr);
}

int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void SelectRowQuietly(QListWidget& list, int row) {
    // Blocks only the list's own signals: the selection model still reports, so a WatchSelection
    // handler runs.
    const QSignalBlocker blocker(list);
    if (row < 0 || row >= list.count()) {
        list.clearSelection();
        // clearSelection leaves the current row where it was, so that is reset too.
        list.setCurrentRow(-1);
    } else {
        list.setCurrentRow(row);
    }
}

}  // namespace rach
