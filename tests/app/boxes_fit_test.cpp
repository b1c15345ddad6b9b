// The window's own boxes on the screen: a message naming a long path stays on the screen with
// its button in reach, and the tournament box is wide enough for its title.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/qt_dialogs.h"
#include "app/tour_dialog.h"

namespace rach::testing {
namespace {

// Looks at the modal box that opens next, then presses Escape in it.
void LookAtNextBox(std::function<void(QWidget&)> check) {
    QTimer::singleShot(0, [check] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        check(*box);
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Escape);
    });
}

// Every button whole on the screen, the box no wider than the screen.
void ExpectOnTheScreen(const QWidget& box) {
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    EXPECT_FALSE(buttons.isEmpty());
    for (const QPushButton* button : buttons) {
        const QRect placed(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(placed))
            << button->text().toStdString() << " at " << placed.x() << "," << placed.y()
            << " on a screen of " << screen.width() << "x" << screen.height();
    }
}

// 300 characters: folders with blanks, without, with "\\" and one name without a break.
std::vector<QString> LongPaths() {
    std::vector<QString> paths;
    for (const QString& part :
         {QStringLiteral("/Moje zapisy klubowe"), QStringLiteral("/zapisy_klubowe"),
          QStringLiteral("\\Zapisy klubowe"), QStringLiteral("\\zapisy_klubowe")}) {
        QString path =
            part.startsWith(u'/') ? QStringLiteral("/home/ala") : QStringLiteral("C:\\Users\\Ala");
        while (path.size() < 300) path += part;
        paths.push_back(path.left(300));
    }
    paths.push_back(QStringLiteral("C:") + QString(298, u'x'));
    return paths;
}

TEST(BoxesFit, AMessageWithALongPathWrapsOnTheScreen) {
    QtDialogs dialogs;
    for (const QString& path : LongPaths()) {
        SCOPED_TRACE(path.toStdString());
        const QString text =
            QStringLiteral(
                "Katalogu „%1” nie można użyć: nazwa jest za długa. Proszę podać inną "
                "nazwę katalogu.")
                .arg(path);
        LookAtNextBox([&](QWidget& box) {
            ExpectOnTheScreen(box);
            const auto* message = qobject_cast<QMessageBox*>(&box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), text) << "shown as given";
        });
        dialogs.Message(text, QStringLiteral("Błąd"), MessageButtons::ok);
        LookAtNextBox([&](QWidget& box) { ExpectOnTheScreen(box); });
        dialogs.ErrorBox(text);
        LookAtNextBox([&](QWidget& box) { ExpectOnTheScreen(box); });
        dialogs.Choose({QStringLiteral("Rachowniki zostały utworzone."),
                        QStringLiteral("Informacja"),
                        QStringLiteral("Pełna ścieżka: ") + path,
                        {QStringLiteral("OK"), QStringLiteral("Otwórz w przeglądarce")},
                        0});
    }
}

TEST(BoxesFit, TheTournamentBoxHoldsItsWholeTitle) {
    TourQuestion question{QStringLiteral("Turniej dla wszystkich"),
                          TourAnswer{QString(), QDate(2024, 3, 5), QString()}, nullptr};
    TourDialog dialog(question, nullptr);
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    // The title, and room for the icon and the buttons of a title bar.
    EXPECT_GE(dialog.minimumWidth(),
              QFontMetrics(title).horizontalAdvance(question.title) + 3 * 32);
}

}  // namespace
}  // namespace rach::testing
