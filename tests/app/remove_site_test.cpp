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

// Each player's folder stands for one case: Ala's is shared and holds a file of the user's, Jan's
// lies inside another folder, and Ola's is Ala's under another spelling. Deletions go through the
// main panel, so the questions and reports are those the user sees.
class RemoveSiteTest : public FormTest {
protected:
    // Ala in "ala", Jan in "wyniki/jan", Ola in "ala\" (Ala's folder too), each with a site.
    void SetUp() override {
        // Ola's directory is the text "ala\", which differs from "ala" although both lead to one
        // folder. Comparing the texts alone would not notice that it is shared.
        WriteDatabase(
            "Ala Kot\nala\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 "
            "Jan Żak\nwyniki/jan\n1 1 Liga\n6.03.2024\n0 Ewa Iks\n1 100 300 320 "
            "Ola Pies\nala\\\n0 ");
        Open();
        for (const Player_& player : form->state().players)
            site::GenerateSite(start, player, dates, TestToday(), {.extras = true});
        // Not a page the program made, so removing Ala's site must leave it, and with it the
        // folder.
        WriteBytes(start / "ala" / "notatki.txt", "moje");
    }
    // The answers must be queued before the call, since the questions are asked during the click.
    // The index counts the players left at that moment, not those loaded.
    void Delete(int index) {
        form->mainPanel().PlayerCB.setCurrentIndex(index);
        // Qt sends activated() when the user picks an entry, not when the index is set from code,
        // so the signal is sent by hand to make the window select the player.
        emit form->mainPanel().PlayerCB.activated(index);
        form->mainPanel().PlayerDel.click();
    }
    QString Folder(const fs::path& relative) const {
        return QString::fromStdString(PathText(start / relative));
    }
    // Names are relative to the start directory and kept in a set, so two listings can be compared
    // whatever order the folders are read in. Empty folders do not show up here, and a folder that
    // is gone makes the iterator throw.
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
    // The first answer confirms the deletion of the player, the second refuses the removal of the
    // site.
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::no};
    Delete(1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    const ShownMessage& question = dialogs.messages.back();
    EXPECT_EQ(question.caption, "Potwierdzenie");
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no) << "Enter and Escape keep it";
    EXPECT_TRUE(question.text.contains(Folder("wyniki/jan"))) << question.text.toStdString();
    // The player is gone from the window all the same; refusing concerns the pages alone.
    EXPECT_EQ(form->state().players.size(), 2u);
    EXPECT_EQ(Files("wyniki"), before);
}

// Deletes all three players one after another, because each deletion changes the case for the
// next: Ala's folder becomes removable once Ola, who shares it, is gone.
TEST_F(RemoveSiteTest, RemovingTakesOnlyTheProgramsFilesAndTheFoldersLeftEmpty) {
    // Counted now, because the reports come when the players are already out of the state.
    const std::size_t alasPages = site::SitePageNames(form->state().players.front()).size();
    const std::size_t jansPages =
        site::SitePageNames(*std::next(form->state().players.begin())).size();
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::yes};
    Delete(1);
    // Drops the two questions, so that the report comes next.
    dialogs.messages.erase(dialogs.messages.begin(), dialogs.messages.begin() + 2);
    const ShownMessage jan = TakeMessage();
    EXPECT_EQ(jan.caption, "Informacja");
    // The count fills %1, then the call with two texts fills %2 and %3 in one pass, so a percent
    // sign inside the first path could not be taken for a place still to be filled.
    EXPECT_EQ(jan.text, QStringLiteral("Usunięto rachowniki gracza Jan Żak (plików: %1) wraz z "
                                       "folderem „%2”. Usunięto też puste foldery, w których "
                                       "był: „%3”.")
                            .arg(jansPages)
                            .arg(Folder("wyniki/jan"), Folder("wyniki")));
    // "wyniki" held nothing but Jan's folder, so it went as well. The start directory above it
    // stays.
    EXPECT_FALSE(fs::exists(start / "wyniki"));

    // Ola shares Ala's folder: nothing there goes, and the user is told why.
    const std::set<std::string> ala = Files("ala");
    dialogs.answers = {MessageAnswer::yes};
    // Jan has left the list, so index 1 is now Ola. One answer is enough: with a shared folder
    // there is no question about the site, and just one message is dropped below.
    Delete(1);
    dialogs.messages.erase(dialogs.messages.begin());
    EXPECT_EQ(TakeMessage().text, QStringLiteral("Rachowniki w folderze „%1” zostają, bo to "
                                                 "także folder gracza Ala Kot (katalog „ala”).")
                                      .arg(Folder("ala")));
    EXPECT_EQ(Files("ala"), ala);

    // Now Ala's folder is hers alone; the user's own file keeps it.
    dialogs.answers = {MessageAnswer::yes, MessageAnswer::yes};
    // Ala is the last player left. Her folder is no longer shared, so the second question is asked
    // again.
    Delete(0);
    dialogs.messages.erase(dialogs.messages.begin(), dialogs.messages.begin() + 2);
    EXPECT_EQ(TakeMessage().text,
              QStringLiteral("Usunięto rachowniki gracza Ala Kot (plików: %1). Folder „%2” "
                             "został, bo są w nim inne pliki: notatki.txt.")
                  .arg(alasPages)
                  .arg(Folder("ala")));
    // The pages are gone and the user's file is the single one left, under its old name and, as
    // checked next, with its old contents.
    EXPECT_EQ(Files("ala"), std::set<std::string>{"ala/notatki.txt"});
    EXPECT_EQ(ReadBytes(start / "ala" / "notatki.txt"), "moje");
    EXPECT_TRUE(form->state().players.empty());
}

// The site goes only with the deletion saved: after "Zakończ bez zapisywania" stat.dat and the
// site agree, both without the player or both with it.
TEST_F(RemoveSiteTest, RemovingTheSiteSavesTheDeletionFirstSoDiskAndSiteAgree) {
    struct Case {
        const char* name;
        // The answer to the second question; the first, about deleting the player, is yes in each
        // case.
        MessageAnswer removeSite;
        bool otherChange;  // Ala renamed before, not saved
        bool readOnlyDatabase;
        bool janOnDisk;        // after closing without saving
        bool otherSiteBehind;  // the other change saved, its site not generated
    };
    // In the third row the site is removed while Ala's new name is still unsaved: the save that
    // goes with the removal writes both changes, so Jan is off the disk and Ala's own site is
    // behind.
    const Case cases[] = {
        {"the site kept", MessageAnswer::no, false, false, true, false},
        {"the site removed", MessageAnswer::yes, false, false, false, false},
        {"the site removed with another change", MessageAnswer::yes, true, false, false, true},
        {"the save refused", MessageAnswer::yes, false, true, true, false},
    };
    const fs::path database = start / "stat.dat";
    // Taken once, before any case saves, and written back at the start of each.
    const std::string original = ReadBytes(database);
    const std::string jan = Cp("Jan Żak");
    const fs::path site = start / "wyniki" / "jan" / "index.html";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window of the case before has to go before its database is replaced underneath it.
        form.reset();
        // The rights come first: a case that made the file read-only would otherwise stop the next
        // line from writing it.
        fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write);
        WriteBytes(database, original);
        Open();
        // Jan's site is generated anew, since the case before may have removed it.
        const Player_& jans = *std::next(form->state().players.begin());
        site::GenerateSite(start, jans, dates, TestToday(), {.extras = true});
        ASSERT_TRUE(fs::exists(site));
        if (c.otherChange) {
            // Renames Ala and leaves it unsaved, so that the deletion's save has something else to
            // carry along.
            form->mainPanel().PlayerCB.setCurrentIndex(0);
            emit form->mainPanel().PlayerCB.activated(0);
            form->mainPanel().PlayerCB.setEditText(QStringLiteral("Ala Nowa"));
            form->mainPanel().PlayerModify.click();
            dialogs.messages.clear();
        }
        // Done after loading and renaming, so the first step to meet the read-only file is the
        // save that comes with removing the site.
        if (c.readOnlyDatabase) fs::permissions(database, fs::perms::owner_read);

        dialogs.answers = {MessageAnswer::yes, c.removeSite};
        Delete(1);
        ASSERT_GE(dialogs.messages.size(), 2u);
        // The second question must say before the answer what a yes will write: the deletion
        // alone, or the other unsaved changes along with it.
        EXPECT_TRUE(dialogs.messages[1].text.endsWith(
            c.otherChange ? QStringLiteral(" Usunięcie gracza i pozostałe niezapisane zmiany "
                                           "zostaną od razu zapisane w stat.dat.")
                          : QStringLiteral(" Usunięcie gracza zostanie od razu zapisane w "
                                           "stat.dat.")))
            << dialogs.messages[1].text.toStdString();
        if (c.readOnlyDatabase) {
            // The two questions and one error. The error tells both things at once: the save
            // failed, and therefore the pages stay.
            ASSERT_EQ(dialogs.messages.size(), 3u);
            EXPECT_EQ(dialogs.messages[2].caption, "Błąd");
            EXPECT_EQ(dialogs.messages[2].text,
                      QStringLiteral("Nie udało się zapisać bazy danych: Nie można zapisać pliku "
                                     "%1: plik jest tylko do odczytu. Rachowniki gracza Jan Żak "
                                     "zostają w folderze „%2”, bo jego usunięcie nie zostało "
                                     "zapisane w stat.dat.")
                          .arg(QString::fromStdString(PathText(database)), Folder("wyniki/jan")));
        }
        // At once: the file and the site agree before the window closes too.
        EXPECT_EQ(ReadBytes(database).find(jan) != std::string::npos, fs::exists(site));
        EXPECT_EQ(form->state().players.size(), 2u) << "the deletion stays in the window";

        dialogs.messages.clear();
        dialogs.choices = {1};  // Zakończ bez zapisywania, when asked
        if (c.otherSiteBehind) dialogs.answers = {MessageAnswer::yes};
        EXPECT_TRUE(form->close());
        // An unused choice shows that closing asked nothing. With the site kept, the deletion is
        // unsaved, the question uses up the choice and the list is empty; with the site removed,
        // all is saved and the choice is left over.
        EXPECT_EQ(dialogs.choices.empty(), c.janOnDisk) << "asked only while something is unsaved";
        EXPECT_EQ(!dialogs.messages.empty() &&
                      dialogs.messages.back().text.startsWith("Zmiany są zapisane w stat.dat"),
                  c.otherSiteBehind)
            << "the deletion needs no generation; the other change does";
        // A choice left over would answer a box of the next case.
        dialogs.choices.clear();
        dialogs.messages.clear();
        const std::string saved = ReadBytes(database);
        EXPECT_EQ(saved.find(jan) != std::string::npos, c.janOnDisk);
        EXPECT_EQ(fs::exists(site), c.janOnDisk);
        // Ala's new name reaches the disk only along with the deletion, so it is expected in the
        // third case alone.
        EXPECT_EQ(saved.find("Ala Nowa") != std::string::npos, c.otherChange && !c.janOnDisk)
            << "the other change was saved with the deletion";
    }
    // The last case leaves the file read-only; this gives the right to write back.
    fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write);
}

// Changing a player's directory moves no files: new pages will come in the new folder, and the
// message has to say where the old ones are, since the program no longer points there.
TEST_F(RemoveSiteTest, AMovedPlayersConfirmationNamesTheFolderItsPagesStayIn) {
    form->mainPanel().PlayerCB.setCurrentIndex(1);
    emit form->mainPanel().PlayerCB.activated(1);
    // Nothing but the directory is edited, so the confirmation is about the move alone.
    form->mainPanel().Directory.setText("jan");
    form->mainPanel().PlayerModify.click();
    EXPECT_EQ(TakeMessage().text,
              QStringLiteral("Katalog na wyniki: „jan” zamiast „wyniki/jan”; rachowniki powstaną "
                             "w nim przy najbliższym generowaniu. Dotychczasowe rachowniki zostają "
                             "tam, gdzie były, w folderze „%1”; można go usunąć, gdy nie będzie "
                             "już potrzebny.")
                  .arg(Folder("wyniki/jan")));
    EXPECT_TRUE(fs::is_regular_file(start / "wyniki" / "jan" / "index.html"));
}

}  // namespace
}  // namespace rach::testing
