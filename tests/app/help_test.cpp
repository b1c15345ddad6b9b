// "Pomoc" and "O programie": the guide the build rendered opens in the browser from every panel;
// the box names the version, the data folder and the licences.

#include <QApplication>
#include <QTest>

#include "base/version.h"
#include "form_fixture.h"

namespace rach::testing {
namespace {

using HelpTest = FormTest;

// The guide is opened once by the button and once by F1, and the growing count of browsed
// addresses tells the two apart. The second time the help row is hidden, so the key has to work
// without its button.
TEST_F(HelpTest, F1OpensTheGuideFromEveryPanelAndTheButtonsShowOnlyWithTheFirst) {
    TForm1& window = Open();
    window.activateWindow();
    QApplication::setActiveWindow(&window);  // shortcuts reach the active window only
    ASSERT_TRUE(window.mainPanel().HelpRow);
    EXPECT_TRUE(window.mainPanel().HelpRow->isVisible());
    window.mainPanel().HelpRow->Help.click();
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    EXPECT_TRUE(dialogs.browsed.back().endsWith(QStringLiteral("podrecznik.html")))
        << dialogs.browsed.back().toStdString();
    // The address must lead to a file that really exists on disk, not just end in the right name.
    EXPECT_TRUE(QFileInfo(dialogs.browsed.back()).isFile());

    OpenPlayer("Jan Kowalski", "jan");
    EXPECT_FALSE(window.mainPanel().HelpRow->isVisible())
        << "the tournament panel covers the window";
    // The key goes to the window itself and not to a control of the panel.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(dialogs.browsed.size(), 2u);
    ExpectNoMessage();
    // Going back to the first panel brings the row into view again.
    window.tourPanel().TourReturn.click();
    EXPECT_TRUE(window.mainPanel().HelpRow->isVisible());
}

TEST_F(HelpTest, AboutNamesTheVersionTheDataFolderAndTheLicences) {
    TForm1& window = Open();
    window.mainPanel().HelpRow->About.click();
    const ShownMessage shown = TakeMessage();
    EXPECT_EQ(shown.caption, "O programie");
    EXPECT_EQ(shown.buttons, MessageButtons::ok);
    // The parts are looked for one by one, so the wording around them and their order are free.
    // The data folder is expected with the separators of the platform, as a user would see it.
    for (const QString& part :
         {QStringLiteral("Rachowniki ") + ProgramVersion(),
          QStringLiteral("Folder danych: ") +
              QDir::toNativeSeparators(QString::fromStdString(PathText(start))),
          QStringLiteral("licencji MIT"), QStringLiteral("GNU LGPL w wersji 3"),
          QStringLiteral("Kod źródłowy Qt")})
        EXPECT_TRUE(shown.text.contains(part)) << part.toStdString() << "\n"
                                               << shown.text.toStdString();
}

}  // namespace
}  // namespace rach::testing
