// "Usuń gracza" and the player's site: kept unless the user says otherwise, then only the
// program's files go; a folder another player has is never touched. "Zmień gracza" names the
// folder a moved player's pages stay in.

#include <filesystem>
#include <set>

#include "base/text.h"
#include "form_fixture.h"
#include "site/generators.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// Generates real sites for three players in the start directory, then deletes or moves players
// through the form and compares the files on disk and the messages with what should remain. SetUp
// writes the database, opens the form and generates the sites, so each test begins with the same
// files. Delete presses the button, while the answers queued in dialogs beforehand decide what
// happens to the player and then to the site. Files lists a folder before and after, and Folder
// gives the path as the messages show it.
class RemoveSiteTest : public FormTest {
protected:
    // Ala in "ala", Jan in "wyniki/jan", Ola in "ala\" (Ala's folder too), each with a site.
    void SetUp() override {
        WriteDatabase(
            "Ala Kot\nala\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 "
            "Jan Żak\nwyniki/jan\n1 1 Liga\n6.03.2024\n0 Ewa Iks\n1 100 300 320 "
            "Ola Pies\nala\\\n0 ");
        Open();
        for (const Player_& player : form->state().players)
            site::GenerateSite(PathText(start), player, dates, TestToday(), {.extras = true});
        // A file the program did not make, which has to survive the removal of the site around it.
        WriteBytes(start / "ala" / "notatki.txt", "moje");
    }
    // The index is the place in the box at that moment and shifts after a deletion: Delete(1)
    // called twice removes Jan and then Ola.
    void Delete(int index) {
        form->PlayerCB.setCurrentIndex(index);
        emit form->PlayerCB.activated(index);
        form->PlayerDel.click();
    }
    QString Folder(const fs::path& relative) const {
        return QString::fromStdString(PathText(start / relative));
    }
    // Paths are relative to the start directory, with forward slashes. A set makes the order in
    // which the disk lists them irrelevant. The folder must exist, or the iterator throws.
    std::set<std::string> Files(const fs::path& relative) const {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(start / relative))
            if (entry.is_regular_file())
                files.insert(fs::relative(entry.path(), start).generic_string());
        return files;
    }
};

TEST_F(RemoveSiteTest, TheSiteStaysUnlessTheUserSaysOtherwise) {
    const std::set<std::string> before = Files("wyniki");
    // Answers are used in order: yes deletes the player, no keeps the site.
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::no};
    Delete(1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const ShownMessage& question = dialogs.messages.back();
    EXPECT_EQ(question.caption, "Potwierdzenie");
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no) << "Enter and Escape keep it";
    EXPECT_TRUE(question.text.contains(Folder("wyniki/jan"))) << question.text.toStdString();
    EXPECT_EQ(form->state().players.size(), 2u);
    EXPECT_EQ(Files("wyniki"), before);
}

TEST_F(RemoveSiteTest, RemovingTakesOnlyTheProgramsFilesAndTheFoldersLeftEmpty) {
    // Counted before the deletions, because the players are no longer in the state when the
    // messages are checked.
    const std::size_t alasPages = site::SitePageNames(form->state().players.front()).size();
    const std::size_t jansPages =
        site::SitePageNames(*std::next(form->state().players.begin())).size();
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::yes};
    Delete(1);
    // Drops the two questions, so that the report is the message taken next.
    dialogs.messages.erase(dialogs.messages.begin(), dialogs.messages.begin() + 2);
    const ShownMessage jan = TakeMessage();
    EXPECT_EQ(jan.caption, "Informacja");
    // The first arg fills %1. The second fills %2 and %3 in a single pass, so a percent sign in a
    // path is not taken for a placeholder.
    EXPECT_EQ(jan.text, QStringLiteral("Usunięto rachowniki gracza Jan Żak (plików: %1) wraz z "
                                       "folderem „%2”. Usunięto też puste foldery, w których "
                                       "był: „%3”.")
                            .arg(jansPages)
                            .arg(Folder("wyniki/jan"), Folder("wyniki")));
    // Jan's was the one folder in it, so it was left empty and went as well.
    EXPECT_FALSE(fs::exists(start / "wyniki"));

    // Ola shares Ala's folder: nothing there goes, and the user is told why.
    const std::set<std::string> ala = Files("ala");
    // One answer is enough: with a shared folder the question about the site is not asked.
    dialogs.answers = {MessageAnswer::yes};
    Delete(1);
    dialogs.messages.erase(dialogs.messages.begin());
    EXPECT_EQ(TakeMessage().text, QStringLiteral("Rachowniki w folderze „%1” zostają, bo to "
                                                 "także folder gracza Ala Kot (katalog „ala”).")
                                      .arg(Folder("ala")));
    EXPECT_EQ(Files("ala"), ala);

    // Now Ala's folder is hers alone; the user's own file keeps it.
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::yes};
    Delete(0);
    dialogs.messages.erase(dialogs.messages.begin(), dialogs.messages.begin() + 2);
    EXPECT_EQ(TakeMessage().text,
              QStringLiteral("Usunięto rachowniki gracza Ala Kot (plików: %1). Folder „%2” "
                             "został, bo są w nim inne pliki: notatki.txt.")
                  .arg(alasPages)
                  .arg(Folder("ala")));
    // The pages made for Ala and Ola had the same folder; nothing of either is left, just the
    // user's file.
    EXPECT_EQ(Files("ala"), std::set<std::string>{"ala/notatki.txt"});
    EXPECT_EQ(ReadBytes(start / "ala" / "notatki.txt"), "moje");
    EXPECT_TRUE(form->state().players.empty());
}

TEST_F(RemoveSiteTest, AMovedPlayersConfirmationNamesTheFolderItsPagesStayIn) {
    form->PlayerCB.setCurrentIndex(1);
    emit form->PlayerCB.activated(1);
    // Only the directory changes; the name stays, so the message speaks of the folder alone.
    form->Directory.setText("jan");
    form->PlayerModify.click();
    EXPECT_EQ(TakeMessage().text,
              QStringLiteral("Katalog na wyniki: „jan” zamiast „wyniki/jan”; rachowniki powstaną "
                             "w nim przy najbliższym generowaniu. Dotychczasowe rachowniki zostają "
                             "tam, gdzie były, w folderze „%1”; można go usunąć, gdy nie będzie "
                             "już potrzebny.")
                  .arg(Folder("wyniki/jan")));
    // Changing the directory moves no files: the old pages are still where they were.
    EXPECT_TRUE(fs::is_regular_file(start / "wyniki" / "jan" / "index.html"));
}

}  // namespace
}  // namespace rach::testing
