#pragma once
// "Pomoc" (F1 on every panel: the user guide in the browser) and "O programie" (the version, the
// data folder and the licences): a row of two small buttons that the first panel lays out.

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
    // F1 works anywhere in window; dataFolder is asked each time the box opens.
    HelpButtons(QWidget& window, Dialogs& dialogs, std::function<QString()> dataFolder);

    void HelpClick();
    void AboutClick();

    QPushButton Help;
    QPushButton About;

private:
    Dialogs& dialogs_;
    std::function<QString()> dataFolder_;
    QShortcut helpKey_;
    QHBoxLayout layout_;
};

}  // namespace rach
