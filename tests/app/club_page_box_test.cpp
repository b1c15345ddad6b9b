// The check box "Strona klubu": off at first, remembered per start directory, and the club page
// that the generation writes with it.

#include "app/user_settings.h"
#include "form_fixture.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// Generates a player's pages with the box on or off, then looks at the club page and the messages.
// SetUp stores two players who met each other, with the folders wyniki and ola; a test may write
// another database over it before calling Open. Generate needs the open form and picks the first
// player, so the second gets no pages from it. Dropping the form and opening it again over the
// same start directory shows which choice was stored.
class ClubPageBoxTest : public FormTest {
protected:
    void SetUp() override {
        WriteDatabase(
            "Jan Żak\nwyniki\n1 1 Open\n5.03.2024\n132 Ola Łoś\n1 100 350 290 "
            "Ola Łoś\nola\n1 1 Open\n5.03.2024\n120 Jan Żak\n1 132 290 350 ");
    }

    void Generate() {
        form->mainPanel().PlayerCB.setCurrentIndex(0);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it
        // itself.
        emit form->mainPanel().PlayerCB.activated(0);
        form->mainPanel().MakeStats.click();
        // A failed ASSERT leaves just this helper, with the button below not clicked; the calling
        // test goes on.
        ASSERT_EQ(VisiblePanel(), &form->tourPanel());
        form->tourPanel().TourBack.click();
    }

    std::filesystem::path ClubPage() const { return start / "klub" / "index.html"; }
};

TEST_F(ClubPageBoxTest, OffAtFirstAndNoClubPageIsWritten) {
    Open();
    EXPECT_EQ(QString(form->mainPanel().ClubPageBox.text()).remove(u'&'), "Strona klubu");
    EXPECT_EQ(form->mainPanel().ClubPageBox.parentWidget(), &form->mainPanel());
    // y() counts from the parent widget, so the comparison relies on the box lying directly on the
    // panel, as checked above.
    EXPECT_GT(form->mainPanel().ClubPageBox.y(), form->mainPanel().ClubImport.y());
    EXPECT_FALSE(form->mainPanel().ClubPageBox.isChecked());
    Generate();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_FALSE(std::filesystem::exists(start / "klub"));
}

TEST_F(ClubPageBoxTest, OnTheGenerationWritesTheClubPageAndTheChoiceStaysWithTheStartDirectory) {
    Open();
    form->mainPanel().ClubPageBox.setChecked(true);
    Generate();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    ASSERT_TRUE(std::filesystem::is_regular_file(ClubPage()));
    const std::string page = ReadBytes(ClubPage());
    EXPECT_NE(page.find("<a href=\"../wyniki/index.html\">Jan Żak</a>"), std::string::npos);
    // Ola's site was never generated: she is named, not linked to pages that are not there.
    EXPECT_EQ(page.find("../ola/index.html"), std::string::npos);
    EXPECT_NE(page.find("Ola Łoś"), std::string::npos);

    // The new window can know the choice just from what was stored for the start directory. The
    // second reopening shows that switching off is stored too.
    form.reset();
    Open();
    EXPECT_TRUE(form->mainPanel().ClubPageBox.isChecked());
    EXPECT_FALSE(ClubPageChosen(start / "inny"));
    form->mainPanel().ClubPageBox.setChecked(false);
    form.reset();
    Open();
    EXPECT_FALSE(form->mainPanel().ClubPageBox.isChecked());
}

TEST_F(ClubPageBoxTest, APlayerWhoseSharedFolderHoldsAnothersPagesIsNamedWithoutALink) {
    // Wyniki/ differs from Jan's wyniki in case and a closing slash, yet has to count as the same
    // folder.
    WriteDatabase(
        "Jan Żak\nwyniki\n1 1 Open\n5.03.2024\n132 Ola Łoś\n1 100 350 290 "
        "Ola Łoś\nWyniki/\n1 1 Open\n5.03.2024\n120 Jan Żak\n1 132 290 350 ");
    Open();
    form->mainPanel().ClubPageBox.setChecked(true);
    dialogs.answers.push_back(MessageAnswer::yes);  // Jan's pages go where Ola's were
    Generate();
    EXPECT_EQ(dialogs.messages.back().caption, "Informacja");
    const std::string page = ReadBytes(ClubPage());
    EXPECT_NE(page.find("<a href=\"../wyniki/index.html\">Jan Żak</a>"), std::string::npos);
    EXPECT_EQ(page.find("../Wyniki/"), std::string::npos) << "Ola's folder holds Jan's site";
    EXPECT_NE(page.find(">Ola Łoś<"), std::string::npos) << "a member still";
}

TEST_F(ClubPageBoxTest, AClubPageThatCannotBeWrittenIsToldAndTheSiteStaysGenerated) {
    Open();
    form->mainPanel().ClubPageBox.setChecked(true);
    // A plain file takes the name that the club folder needs, so the folder cannot be made.
    WriteBytes(start / "klub", "not a folder");
    Generate();
    // The failure first, then the site's own "Informacja".
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const ShownMessage refused = dialogs.messages.front();
    EXPECT_EQ(refused.caption, "Błąd");
    EXPECT_EQ(dialogs.messages.back().caption, "Informacja");
    dialogs.messages.clear();
    // Just the start is compared, since the reason for the failure follows the colon.
    EXPECT_TRUE(
        refused.text.startsWith("Rachowniki gracza zostały utworzone, ale strony klubu "
                                "nie udało się utworzyć: "))
        << refused.text.toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(start / "wyniki" / "index.html"));
}

}  // namespace
}  // namespace rach::testing
