// The check box "Wykresy i bilanse": off at first, remembered per player name and directory,
// and what the generation writes.

#include <fstream>
#include <iterator>

#include "app/user_settings.h"
#include "form_fixture.h"

namespace rach::testing {
namespace {

class ExtrasBoxTest : public FormTest {
protected:
    // The database must be on disk before a test calls Open, which loads it. List index 0 is then
    // Jan Żak with "wyniki", and index 1 is Ola Łoś with "ola".
    void SetUp() override {
        WriteDatabase(
            "Jan Żak\nwyniki\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 "
            "Ola Łoś\nola\n1 1 Liga\n6.03.2024\n120 Ewa Iks\n1 100 300 310 ");
    }

    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand to make the window load the player.
    void Choose(int index) {
        form->mainPanel().PlayerCB.setCurrentIndex(index);
        emit form->mainPanel().PlayerCB.activated(index);
    }

    // Chooses the player of the list, sets the box, goes to the tournaments and generates.
    void Generate(int index, std::optional<bool> box) {
        // The player comes first, because choosing one sets the box to the remembered value and
        // would undo a setting made earlier.
        Choose(index);
        // Without a value the box stays as the choice of the player left it, which lets a test
        // check what was remembered.
        if (box) form->mainPanel().ExtrasBox.setChecked(*box);
        form->mainPanel().MakeStats.click();
        ASSERT_EQ(VisiblePanel(), &form->tourPanel());
        // Leaving the tournaments is what generates the site. The message taken next reports it,
        // and the files can be checked after that.
        form->tourPanel().TourBack.click();
        EXPECT_EQ(TakeMessage().caption, "Informacja");
    }

    // A directory that was never generated simply gives false.
    bool HasSection(const char* directory) const {
        return std::filesystem::is_regular_file(start / directory / "extras" / "index.html");
    }
    std::string Menu(const char* directory) const {
        std::ifstream in(start / directory / "frames" / "leftindex.html", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ExtrasBoxTest, OffAtFirstAndTheSiteIsTheClassicOne) {
    Open();
    // The label may hold "&", Qt's mark for the access key, which is removed before comparing.
    EXPECT_EQ(QString(form->mainPanel().ExtrasBox.text()).remove(u'&'), "Wykresy i bilanse");
    EXPECT_EQ(form->mainPanel().ExtrasBox.parentWidget(), &form->mainPanel());
    Choose(0);
    EXPECT_FALSE(form->mainPanel().ExtrasBox.isChecked());
    Generate(0, std::nullopt);
    EXPECT_FALSE(HasSection("wyniki"));
    EXPECT_EQ(Menu("wyniki").find("Wykresy i bilanse"), std::string::npos);
}

TEST_F(ExtrasBoxTest, RememberedPerPlayerAcrossStartsAndUsedByTheGeneration) {
    Open();
    Generate(0, true);
    EXPECT_TRUE(HasSection("wyniki"));
    EXPECT_NE(Menu("wyniki").find("<a href=\"../extras/index.html\" target=\"right\">Wykresy i "
                                  "bilanse</a>"),
              std::string::npos);
    // The other player keeps the box off.
    Choose(1);
    EXPECT_FALSE(form->mainPanel().ExtrasBox.isChecked());
    Generate(1, std::nullopt);
    EXPECT_FALSE(HasSection("ola"));

    // A new start of the program finds the choice again, for that player only.
    form.reset();
    // The first window is gone, so the choice can come only from the stored settings. Those belong
    // to the test, not to the window, and outlast it.
    Open();
    Choose(1);
    EXPECT_FALSE(form->mainPanel().ExtrasBox.isChecked());
    Choose(0);
    EXPECT_TRUE(form->mainPanel().ExtrasBox.isChecked());

    // Switched off again, it stays off.
    Generate(0, false);
    form.reset();
    Open();
    Choose(0);
    EXPECT_FALSE(form->mainPanel().ExtrasBox.isChecked());
}

TEST_F(ExtrasBoxTest, TheSameNameWithAnotherDirectoryIsAnotherPlayer) {
    Open();
    Generate(0, true);
    // Only the directory differs from the listed player, so this checks that the name alone does
    // not decide which choice is found.
    form->mainPanel().PlayerCB.setEditText(QStringLiteral("Jan Żak"));
    form->mainPanel().Directory.setText(QStringLiteral("inne"));
    form->mainPanel().ExtrasBox.setChecked(false);
    // The clicks are written out because Generate would choose a list entry first and replace the
    // typed name and directory.
    form->mainPanel().MakeStats.click();
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_FALSE(HasSection("inne"));
    // Switching the box off for "inne" must leave the choice stored for "wyniki" on.
    Choose(0);
    EXPECT_TRUE(form->mainPanel().ExtrasBox.isChecked());
}

TEST_F(ExtrasBoxTest, FollowsARenamedPlayerAndGoesWithADeletedOne) {
    Open();
    Generate(0, true);
    Choose(0);
    form->mainPanel().PlayerCB.setEditText(QStringLiteral("Jan Nowak"));
    form->mainPanel().Directory.setText(QStringLiteral("nowe"));
    form->mainPanel().PlayerModify.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    // The settings are asked with the name in Windows-1250, hence Cp for "Ż". "Jan Nowak" is plain
    // ASCII and has the same bytes in both encodings.
    EXPECT_FALSE(ExtrasChosen(Cp("Jan Żak"), "wyniki"));
    EXPECT_TRUE(ExtrasChosen("Jan Nowak", "nowe"));
    // Going to the other player and back makes the window read the stored choice again, instead of
    // showing what the box still held.
    Choose(1);
    Choose(0);
    EXPECT_TRUE(form->mainPanel().ExtrasBox.isChecked());

    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    dialogs.answers.push_back(MessageAnswer::yes);
    form->mainPanel().PlayerDel.click();
    EXPECT_EQ(TakeMessage().caption, "Potwierdzenie");
    EXPECT_FALSE(ExtrasChosen("Jan Nowak", "nowe"));
}

}  // namespace
}  // namespace rach::testing
