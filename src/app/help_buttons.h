#pragma once
// "Pomoc" (F1 on every panel: the user guide in the browser) and "O programie" (the version, the
// data folder and the licences), as two small buttons in the window's lower right corner that
// show while the first panel does.

#include <functional>

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <QWidget>

#include "app/dialogs.h"

namespace rach {

// The installed user guide (podrecznik.html), found from the program's folder as each package
// installs it; empty when there is none.
QString InstalledGuide();
// The text of "O programie" for the data folder (its path as shown).
QString AboutText(const QString& dataFolder);

class HelpButtons : public QWidget {
public:
    // Lives in window and shows with panel; dataFolder is asked each time the box opens.
    HelpButtons(QWidget& window, QWidget& panel, Dialogs& dialogs,
                std::function<QString()> dataFolder);

    void HelpClick();
    void AboutClick();

    QPushButton Help;
    QPushButton About;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget& window_;
    QWidget& panel_;
    Dialogs& dialogs_;
    std::function<QString()> dataFolder_;
    QShortcut helpKey_;
    QHBoxLayout layout_;
};

}  // namespace rach
