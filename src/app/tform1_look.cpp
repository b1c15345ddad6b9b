// Readability and size: label colours on the coloured panels, a window that fits the screen and
// shows every caption, the walkover hint, and the box after a generation.

#include <algorithm>

#include <QCalendarWidget>
#include <QDir>
#include <QScreen>

#include "app/focus_frame_style.h"
#include "app/tform1.h"
#include "app/widget_text.h"
#include "platform/path_text.h"
#include "site/site_writer.h"

namespace rach {

namespace {

// Black on teal or on green falls short of a contrast of 4.5:1; white has more than 4.7.
const QColor kLabelText(0xff, 0xff, 0xff);
// Neighbouring months' days in the calendar, 7:1 on its white.
const QColor kOtherMonthDay(0x59, 0x59, 0x59);
// Room for the title bar and the frame that the window system adds.
constexpr QSize kFrameAllowance(16, 40);

void PaintLabels(QWidget& panel) {
    QPalette palette = panel.palette();
    palette.setColor(QPalette::WindowText, kLabelText);
    panel.setPalette(palette);
}

}  // namespace

void TForm1::FitLook() {
    for (QWidget* panel : {static_cast<QWidget*>(&MainPanel), static_cast<QWidget*>(&TourPanel),
                           static_cast<QWidget*>(&GamesPanel), static_cast<QWidget*>(&Panel1),
                           static_cast<QWidget*>(&Panel2)}) {
        PaintLabels(*panel);
    }
    // Parented to the window, it outlives the buttons, which are members.
    auto* focusFrame = new FocusFrameStyle;
    focusFrame->setParent(this);
    QList<QAbstractButton*> buttons;
    for (QPushButton* button : findChildren<QPushButton*>()) buttons.push_back(button);
    buttons.push_back(&ExtrasBox);
    buttons.push_back(&ClubPageBox);
    for (QAbstractButton* button : buttons) {
        button->setStyle(focusFrame);
        // The outline of the focused button is drawn in the highlight colour: dark, as the frame.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x00));
        button->setPalette(palette);
    }
    if (QCalendarWidget* calendar = TourDate.calendarWidget()) {
        QPalette palette = calendar->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Disabled, QPalette::Text, kOtherMonthDay);
        calendar->setPalette(palette);
    }

    const QString walkover = QStringLiteral(
        "Walkower wpisz jako wynik 400:1 (wygrany) albo 1:400 (przegrany).\n"
        "Strona rywala pokazuje go jako „WALKOWER 400:1” i nie liczy go do stanu rywalizacji,\n"
        "rekordy go pomijają, a podsumowanie turniejów liczy go jak każdą partię.");
    PlayerScore.setToolTip(walkover);
    OppScore.setToolTip(walkover);
}

void TForm1::FitToScreen() {
    QSize least = MainPanel.sizeHint() + QSize(16, 16);
    for (QWidget* panel : {&TourPanel, &GamesPanel}) {
        least = least.expandedTo(panel->minimumSizeHint());
    }
    const QScreen* shown = screen();
    const QSize room =
        shown != nullptr ? shown->availableGeometry().size() - kFrameAllowance : QSize(4096, 4096);
    setMinimumSize(least.boundedTo(room));
    resize(size().expandedTo(minimumSize()).boundedTo(room));
    if (shown != nullptr) {
        const QRect area = shown->availableGeometry();
        move(std::max(area.left(), std::min(x(), area.right() - width() - kFrameAllowance.width())),
             std::max(area.top(),
                      std::min(y(), area.bottom() - height() - kFrameAllowance.height())));
    }
}

void TForm1::ShowSiteGenerated(const Player_& player) {
    const site::SiteWriter site(state_.startDirectory, player.directory);
    const QString root = QDir::toNativeSeparators(QString::fromStdString(PathText(site.root())));
    ChoiceBox box;
    box.text = QStringLiteral("Rachowniki dla gracza ") + ToWidgetText(player.name) +
               QStringLiteral(" zostały utworzone w katalogu: ") + ToWidgetText(player.directory) +
               QStringLiteral(".");
    box.caption = QStringLiteral("Informacja");
    box.detail = QStringLiteral("Pełna ścieżka: ") + root;
    box.buttons = {QStringLiteral("OK"), QStringLiteral("Otwórz w przeglądarce")};
    box.defaultButton = 0;
    if (dialogs_.Choose(box) == 1) {
        dialogs_.OpenInBrowser(QString::fromStdString(PathText(site.root() / "index.html")));
    }
}

}  // namespace rach
