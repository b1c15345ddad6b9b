// The window around the panels: its colour and font, the place of MainPanel in it and of the
// other panels over it, a size that fits the screen, the keys of the whole window, the focus
// frame of every button, and the box after a generation.

#include <algorithm>

#include <QDir>
#include <QKeySequence>
#include <QResizeEvent>
#include <QScreen>

#include "app/focus_frame_style.h"
#include "app/tform1.h"
#include "app/widget_text.h"
#include "app/window_font.h"
#include "platform/path_text.h"
#include "site/site_writer.h"

namespace rach {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
constexpr QSize kDesignedWindow(475, 611);
// Room for the title bar and the frame that the window system adds.
constexpr QSize kFrameAllowance(16, 40);

// MainPanel takes this share of the window's width, within its layout's size and the widest.
constexpr double kMainPanelShare = 0.48;
constexpr int kMainPanelWidest = 640;
// Where MainPanel's centre sits, as a fraction of the window's width and height.
constexpr double kMainPanelCentreX = 0.5;
constexpr double kMainPanelCentreY = 0.45;

}  // namespace

void TForm1::BuildWindow() {
    setWindowTitle(BaseTitle());
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kNavy);
    setPalette(palette);
    setAutoFillBackground(true);
    move(3, 3);
    resize(kDesignedWindow);
}

void TForm1::BuildKeyboard() {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter presses the button that has the focus, as in a dialog.
        button->setAutoDefault(true);
    }
    saveShortcut_ = std::make_unique<QShortcut>(QKeySequence::Save, this);
    saveShortcut_->setContext(Qt::WindowShortcut);
    connect(saveShortcut_.get(), &QShortcut::activated, this, [this] { Run(&TForm1::SaveClick); });
}

void TForm1::FitLook() {
    // Parented to the window, it outlives the buttons, which are the panels' members.
    auto* focusFrame = new FocusFrameStyle;
    focusFrame->setParent(this);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) == nullptr && button != &main_->ExtrasBox &&
            button != &main_->ClubPageBox)
            continue;
        button->setStyle(focusFrame);
        // The outline of the focused button is drawn in the highlight colour: dark, as the frame.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x00));
        button->setPalette(palette);
    }
}

void TForm1::FitToScreen() {
    QSize least = main_->sizeHint() + QSize(16, 16);
    for (QWidget* panel :
         {static_cast<QWidget*>(tours_.get()), static_cast<QWidget*>(games_.get())}) {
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

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    tours_->setGeometry(0, 0, size.width(), size.height());
    games_->setGeometry(0, 0, size.width(), size.height());
    main_->setGeometry(MainPanelGeometry(size));
}

QRect TForm1::MainPanelGeometry(const QSize& window) const {
    const QSize least = main_->sizeHint();
    const int width = std::clamp(static_cast<int>(window.width() * kMainPanelShare), least.width(),
                                 std::max(least.width(), kMainPanelWidest));
    // In proportion, but never beyond an edge of a small window.
    const auto place = [](int room, double centre, int extent) {
        return std::clamp(static_cast<int>(room * centre) - extent / 2, 0,
                          std::max(0, room - extent));
    };
    return {place(window.width(), kMainPanelCentreX, width),
            place(window.height(), kMainPanelCentreY, least.height()), width, least.height()};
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
