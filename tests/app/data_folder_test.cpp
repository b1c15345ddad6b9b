// The data folder in the window: the title that names it, "Folder danych…", "Otwórz folder" and
// "Przywróć wcześniejszą wersję…".

#include <filesystem>

#include <QDir>

#include "app/start_directory.h"
#include "app/user_settings.h"
#include "form_fixture.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/database_lock.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// Builds on the fixture of the window tests. Expected folder names go through the same FolderText
// function that other code can use to show them, so the checks do not depend on how a platform
// writes its paths.
class DataFolderTest : public FormTest {
protected:
    QString Folder(const fs::path& path) const { return FolderText(path); }
    // Just a path, nothing is created at it: one test makes it a folder with a database, another
    // an ordinary file.
    const fs::path other = start / "inny folder";
};

TEST_F(DataFolderTest, TheTitleNamesTheFolderAndShortensALongOneInTheMiddle) {
    TForm1& window = Open();
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + Folder(start));
    window.SaveClick();
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + Folder(start) + " – zapisano stat.dat");

    // The two long names alone have 100 characters, more than the whole title may take, so it
    // cannot pass without being shortened.
    const fs::path deep = start / std::string(60, 'a') / std::string(40, 'b') / "zapisy";
    fs::create_directories(deep);
    // Set directly in the state, because BaseTitle works the title out from it and no change of
    // folder is needed.
    window.state().startDirectory = deep;
    const QString title = window.BaseTitle();
    // Both ends have to survive: the beginning tells where the folder lies, the last name which
    // one it is. The ellipsis, U+2026, stands for the middle.
    EXPECT_TRUE(title.startsWith("Rachowniki — " + Folder(start).left(20)));
    EXPECT_TRUE(title.endsWith(QStringLiteral("bbbbbb") + QDir::separator() + "zapisy"));
    EXPECT_TRUE(title.contains(QChar(0x2026)));
    EXPECT_LT(title.size(), 90);
}

TEST_F(DataFolderTest, AnotherFolderOpensItsDatabaseAfterAskingAboutChanges) {
    fs::create_directories(other);
    WriteBytes(other / "stat.dat", Cp("Ewa Nowak\r\newa\r\n1 0 Turniej\r\n5.03.2024\r\n0 \r\n"));
    OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
    TForm1& window = *form;
    // The window gets the lock on the first folder's database and owns it from then on, so the
    // checks below can follow it from one folder to the other.
    window.HoldLock(std::make_unique<DatabaseLock>(DatabasePath(start)));
    window.tourPanel().TourName.setText(QStringLiteral("Turniej"));
    window.tourPanel().TourAdd.click();
    // The added tournament is deliberately left unsaved. The button for the data folder is on the
    // main panel, hence the way back.
    window.tourPanel().TourReturn.click();

    dialogs.choices = {2};  // "Anuluj"
    window.mainPanel().DataFolder.click();
    EXPECT_TRUE(TakeMessage().text.startsWith("Zmiany w bazie danych nie zostały zapisane."));
    EXPECT_TRUE(dialogs.folderDialogs.empty()) << "cancelled before the folder dialog";
    EXPECT_EQ(window.state().startDirectory, start);

    // Stored for the other folder before the switch, so the box can be ticked afterwards only if
    // the setting is read again for the new folder.
    StoreClubPageChoice(other, true);
    dialogs.choices = {1};  // "Nie zapisuj"
    dialogs.folders = {QString::fromStdString(PathText(other))};
    window.mainPanel().DataFolder.click();
    TakeMessage();
    EXPECT_TRUE(window.mainPanel().ClubPageBox.isChecked()) << "the other folder's own choice";
    EXPECT_EQ(window.state().startDirectory, other);
    ASSERT_EQ(window.mainPanel().PlayerCB.count(), 1);
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(0), "Ewa Nowak");
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + Folder(other));
    EXPECT_EQ(RememberedStartDirectory(), other);
    EXPECT_FALSE(fs::exists(start / "stat.dat")) << "the dropped changes were not saved";
    // The window holds the other folder's database now, and the first one no longer.
    EXPECT_THROW(DatabaseLock(DatabasePath(other)), DatabaseInUse);
    EXPECT_NO_THROW(DatabaseLock(DatabasePath(start)));

    // A folder without stat.dat starts an empty database there, written at the first save.
    const fs::path empty = start / "pusty";
    fs::create_directories(empty);
    dialogs.folders = {QString::fromStdString(PathText(empty))};
    // Nothing was changed since the other folder was opened, so this switch must not ask about
    // saving.
    window.mainPanel().DataFolder.click();
    ExpectNoMessage();
    EXPECT_EQ(window.state().startDirectory, empty);
    EXPECT_EQ(window.mainPanel().PlayerCB.count(), 0);
    EXPECT_FALSE(fs::exists(empty / "stat.dat"));
    window.close();
    ExpectNoMessage();
}

// A folder named as users name theirs, chosen in the folder dialog: its Polish letters and blanks
// reach stat.dat, kopie/, the site, the title, the settings and the next start unchanged.
TEST_F(DataFolderTest, AFolderWithPolishLettersAndBlanksIsUsedAndRememberedAsNamed) {
    // Built with PathFromUtf8, since a path made from plain chars is read in the system's own
    // encoding, which on Windows need not be UTF-8.
    const fs::path polish = start / PathFromUtf8("Zapisy klubu – Łódź");
    fs::create_directories(polish);
    TForm1& window = Open();
    dialogs.folders = {Folder(polish)};
    window.mainPanel().DataFolder.click();
    ExpectNoMessage();
    EXPECT_EQ(window.state().startDirectory, polish);
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + Folder(polish));
    EXPECT_EQ(RememberedStartDirectory(), polish);

    // The player's directory has two levels and a Polish letter, so generating has to create both
    // below the data folder.
    OpenPlayer(QStringLiteral("Paweł Ćwik"), QStringLiteral("wyniki/paweł"));
    window.tourPanel().TourName.setText(QStringLiteral("Puchar"));
    window.tourPanel().TourAdd.click();
    window.tourPanel().TourBack.click();  // "Generuj rachowniki": the save, then the site
    EXPECT_TRUE(TakeMessage().text.startsWith("Rachowniki dla gracza Paweł Ćwik zostały"));
    // The database is not kept in UTF-8, so the name is searched for in the bytes that Cp gives.
    EXPECT_NE(ReadBytes(polish / "stat.dat").find(Cp("Paweł Ćwik")), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(polish / "wyniki" / PathFromUtf8("paweł") / "index.html"));
    window.tourPanel().TourName.setText(QStringLiteral("Finał"));
    window.tourPanel().TourAdd.click();
    // The first save found no stat.dat to keep. This second one replaces a file, which is why
    // exactly one copy is expected.
    window.tourPanel().TourBack.click();
    TakeMessage();
    EXPECT_EQ(ListCopies(polish, dates).size(), 1u) << "the first file kept in kopie/";

    StartInputs next;
    // Imitates the next start of the program: the remembered folder has to win over the usual data
    // folder, which is given as well.
    next.remembered = RememberedStartDirectory();
    next.dataFolder = start / "Rachowniki";
    EXPECT_EQ(ChooseStartDirectory(next).directory, polish);
    window.close();
    ExpectNoMessage();
}

TEST_F(DataFolderTest, AFolderThatCannotHoldTheRecordsLeavesTheWindowWhereItWas) {
    // An ordinary file takes the name, so no records can be kept in a folder there.
    WriteBytes(other, "plik");
    TForm1& window = Open();
    dialogs.folders = {QString::fromStdString(PathText(other))};
    window.mainPanel().DataFolder.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.startsWith("Nie można trzymać zapisów w folderze " + Folder(other)))
        << message.text.toStdString();
    EXPECT_TRUE(message.text.endsWith("Zostaje folder " + Folder(start) + "."));
    EXPECT_EQ(window.state().startDirectory, start);
    // Nothing was remembered before, and a refused folder must not be, or the next start would try
    // it again.
    EXPECT_EQ(RememberedStartDirectory(), std::nullopt);
}

TEST_F(DataFolderTest, OpenFolderShowsTheDataFolder) {
    Open().mainPanel().OpenDataFolder.click();
    EXPECT_EQ(dialogs.openedFolders, std::vector<QString>{Folder(start)});
}

// What the restore list shows for a version of stat.dat that holds one tournament of one player.
QString OneTournamentCopy(const fs::path& version, const RegionalDates& dates) {
    DatabaseCopy copy;
    // The time comes from the file itself, so this has to be called while the file still holds the
    // version in question, before another save replaces it.
    copy.time = ModifiedLocalTime(version).value();
    copy.readable = true;
    copy.players = 1;
    copy.tournaments = 1;
    return QString::fromStdString(CopyDescription(copy, dates));
}

TEST_F(DataFolderTest, RestoreListsTheCopiesAndPutsOneBackKeepingTheCurrentFile) {
    TForm1& window = Open();
    window.mainPanel().RestoreVersion.click();
    EXPECT_TRUE(TakeMessage().text.startsWith("W folderze " + Folder(start / "kopie") +
                                              " nie ma jeszcze wcześniejszych wersji"));

    OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
    window.tourPanel().TourName.setText(QStringLiteral("Pierwszy"));
    window.tourPanel().TourAdd.click();
    window.SaveClick();
    // Bytes and description are both taken now, as the second save below replaces the file.
    const std::string withOne = ReadBytes(start / "stat.dat");
    const QString withOneListed = OneTournamentCopy(start / "stat.dat", dates);
    window.tourPanel().TourName.setText(QStringLiteral("Drugi"));
    window.tourPanel().TourAdd.click();
    window.SaveClick();  // keeps withOne as a copy
    window.tourPanel().TourReturn.click();
    window.tourPanel().TourName.setText(QString());
    dialogs.messages.clear();

    // A later change is not lost by the restore: it is saved, and so kept, first.
    window.mainPanel().PlayerCB.setEditText(QStringLiteral("Ewa"));
    window.mainPanel().Directory.setText(QStringLiteral("ewa"));
    window.mainPanel().MakeStats.click();
    window.tourPanel().TourName.setText(QStringLiteral("Ewy"));
    window.tourPanel().TourAdd.click();
    window.tourPanel().TourReturn.click();

    dialogs.listChoices = {0};
    dialogs.answers = {MessageAnswer::yes};
    window.mainPanel().RestoreVersion.click();
    ASSERT_EQ(dialogs.lists.size(), 1u);
    // One entry, although a change is still unsaved: the list shows what was in kopie/ before the
    // restore saves anything.
    EXPECT_EQ(dialogs.lists.back(), QStringList{withOneListed});
    ASSERT_GE(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().defaultAnswer, MessageAnswer::no);
    EXPECT_TRUE(
        dialogs.messages.front().text.contains("Niezapisane zmiany zostaną najpierw zapisane"));
    EXPECT_EQ(dialogs.messages.back().text, "Przywrócono wersję z " + withOneListed + ".");

    EXPECT_EQ(ReadBytes(start / "stat.dat"), withOne);
    ASSERT_EQ(window.mainPanel().PlayerCB.count(), 1);
    EXPECT_EQ(window.state().players.front().tours.size(), 1u);
    // Each version on the way is among the copies: the saved change is one restore away.
    const std::vector<DatabaseCopy> copies = ListCopies(start, dates);
    // The second save kept the version with one tournament, the save before the restore kept the
    // one with two, and putting the old version back kept the one with two players. The newest
    // comes first, hence the two players at the front.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies.front().players, 2u);
    dialogs.messages.clear();
    window.close();
    ExpectNoMessage();
}

TEST_F(DataFolderTest, RestoringTheOldestOfAFullKopieAfterUnsavedChangesRestoresIt) {
    // Twenty versions of a day long past: the save of the unsaved changes makes a 21st copy, and
    // the rule then lets the oldest go, the very one chosen.
    fs::create_directories(start / "kopie");
    const auto version = [](int n) {
        return Cp("Jan\r\njan\r\n1 0 Wersja " + std::to_string(n) + "\r\n5.03.2024\r\n0 \r\n");
    };
    for (int n = 1; n <= 20; ++n) {
        // The number of the version is also its second, from 10:00:01 to 10:00:20, so the order by
        // time is known and no two names are equal.
        WriteBytes(start / "kopie" /
                       CopyName(LocalTime{{2020, 1, 1}, 10, 0, n}, static_cast<std::uint64_t>(n)),
                   version(n));
    }
    WriteDatabase("Jan\njan\n1 0 Obecny\n5.03.2024\n0 ");
    TForm1& window = OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
    window.tourPanel().TourName.setText(QStringLiteral("Niezapisany"));
    window.tourPanel().TourAdd.click();
    window.tourPanel().TourReturn.click();

    // The list starts with the newest of twenty, so index 19 is the last entry: version 1, from
    // 10:00:01.
    dialogs.listChoices = {19};
    dialogs.answers = {MessageAnswer::yes};
    window.mainPanel().RestoreVersion.click();
    ASSERT_EQ(dialogs.lists.back().size(), 20);
    EXPECT_TRUE(dialogs.lists.back().back().startsWith("1.01.2020 10:00:01"))
        << dialogs.lists.back().back().toStdString();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("Przywrócono wersję z 1.01.2020 10:00:01"))
        << dialogs.messages.back().text.toStdString();
    // The chosen copy may already be gone from kopie/ when stat.dat is written, so its content
    // must have been read before the save of the unsaved change.
    EXPECT_EQ(ReadBytes(start / "stat.dat"), version(1));
    EXPECT_EQ(window.state().players.front().tours.front().name, "Wersja 1");
    // The unsaved change was saved first and is kept as a copy, the file before it too.
    bool savedKept = false, currentKept = false;
    for (const DatabaseCopy& copy : ListCopies(start, dates)) {
        const std::string bytes = ReadCopy(copy.path, dates);
        savedKept = savedKept || bytes.find("Niezapisany") != std::string::npos;
        // The version saved on the way holds both names, as it is the old file plus the new
        // tournament. The file before it is therefore recognised by "Obecny" without
        // "Niezapisany".
        currentKept = currentKept || (bytes.find("Obecny") != std::string::npos &&
                                      bytes.find("Niezapisany") == std::string::npos);
    }
    EXPECT_TRUE(savedKept);
    EXPECT_TRUE(currentKept);
    dialogs.messages.clear();
    EXPECT_TRUE(window.close()) << "the restored version is what stat.dat holds";
    ExpectNoMessage();
}

TEST_F(DataFolderTest, RestoringTheVersionStatDatHoldsChangesNothingAndSaysSo) {
    WriteDatabase("Jan\njan\n1 0 Turniej\n5.03.2024\n0 ");
    const std::string current = ReadBytes(start / "stat.dat");
    fs::create_directories(start / "kopie");
    const std::string copyName = CopyName(LocalTime{{2026, 12, 20}, 10, 0, 0}, 1);
    // The copy gets exactly the bytes of stat.dat, so restoring it would replace the file with
    // itself.
    WriteBytes(start / "kopie" / copyName, current);
    TForm1& window = Open();
    dialogs.listChoices = {0};
    dialogs.answers = {MessageAnswer::yes};
    window.mainPanel().RestoreVersion.click();
    // The question and the reply. The restore still asks first and finds out after the yes that
    // there is nothing to do.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(dialogs.messages.front().text.contains("Niezapisane")) << "nothing is unsaved";
    EXPECT_EQ(dialogs.messages.back().text,
              "Wersja z 20.12.2026 10:00:00 – gracze: 1, turnieje: 1, partie: 0 jest już w pliku "
              "stat.dat: nic nie zmieniono.");
    EXPECT_EQ(ReadBytes(start / "stat.dat"), current);
    EXPECT_EQ(ListCopies(start, dates).size(), 1u) << "no copy of the same bytes";
    dialogs.messages.clear();
}

TEST_F(DataFolderTest, ADamagedDatabaseAtTheStartOffersItsEarlierVersions) {
    const std::string good = Cp("Jan\r\njan\r\n1 0 Turniej\r\n5.03.2024\r\n0 \r\n");
    // The fourth line should be the date of the tournament, so that is the line the message has to
    // name.
    const std::string damaged = Cp("Jan\r\njan\r\n1 0 Turniej\r\nnie data\r\n0 \r\n");
    fs::create_directories(start / "kopie");
    WriteBytes(start / "kopie" / CopyName(LocalTime{{2026, 12, 20}, 10, 0, 0}, 1), good);
    WriteBytes(start / "stat.dat", damaged);

    dialogs.choices = {1};  // "Zakończ"
    // Choosing to quit gives back no state and no exception, and the damaged file is left as it
    // was.
    EXPECT_FALSE(LoadOrRestore(dialogs, start, dates, TestNow()));
    EXPECT_TRUE(TakeMessage().text.contains("wierszu 4"));
    EXPECT_EQ(dialogs.choiceBoxes.back().buttons,
              (QStringList{"Przywróć wcześniejszą wersję…", "Zakończ"}));
    EXPECT_EQ(ReadBytes(start / "stat.dat"), damaged);

    dialogs.choices = {0};
    dialogs.listChoices = {0};
    // Choice 0 opens the list of versions, and entry 0 is the single good copy. The state returned
    // is the one read from it.
    const std::optional<State> state = LoadOrRestore(dialogs, start, dates, TestNow());
    ASSERT_TRUE(state);
    ASSERT_EQ(state->players.size(), 1u);
    EXPECT_EQ(dialogs.lists.back(),
              QStringList{"20.12.2026 10:00:00 – gracze: 1, turnieje: 1, partie: 0"});
    EXPECT_EQ(ReadBytes(start / "stat.dat"), good);
    const std::vector<DatabaseCopy> copies = ListCopies(start, dates);
    ASSERT_EQ(copies.size(), 2u);
    // The damaged file is the newest copy and so comes first, ahead of the good version that was
    // restored.
    EXPECT_EQ(ReadBytes(copies.front().path), damaged) << "the damaged file is kept too";

    // Without copies the damage ends the start as before.
    fs::remove_all(start / "kopie");
    WriteBytes(start / "stat.dat", damaged);
    // With nothing to offer there is no question, and the error of reading the database reaches
    // the caller.
    EXPECT_THROW(LoadOrRestore(dialogs, start, dates, TestNow()), DatabaseError);
}

}  // namespace
}  // namespace rach::testing
