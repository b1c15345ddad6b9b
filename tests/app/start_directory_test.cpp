// The start directory: the rule that picks it, the first-start box, and the folders refused
// before the window opens.

#include "app/start_directory.h"

#include <filesystem>

#include <QSettings>

#include "app/user_settings.h"
#include "form_fixture.h"
#include "model/database.h"
#include "platform/data_folder.h"
#include "platform/database_lock.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/window_holder.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// Lays out one folder for each role the start rule knows and plays starts through
// SettleStartDirectory, with the dialogs answered from queues. The folders are members set from
// the start directory, so they have their values before the constructor's body makes them on disk.
class StartDirectoryTest : public FormTest {
protected:
    StartDirectoryTest() {
        // The data folder is left out: the first-use test expects it to be missing until the user
        // accepts it.
        for (const fs::path& folder : {withDatabase, withoutDatabase, remembered, program})
            fs::create_directories(folder);
        // An empty file is enough, since the rule asks whether stat.dat is there and not what it
        // holds.
        WriteBytes(withDatabase / "stat.dat", "");
    }
    // Settles with the inputs and checks the outcome's folder holds the lock.
    std::optional<UsableStart> Settle(const StartInputs& inputs) {
        // Plays the whole choice, boxes included, so the answers must be queued before. An empty
        // result means the start was given up. The result owns the lock, so the folder stays taken
        // for as long as the caller keeps it.
        std::optional<UsableStart> settled = SettleStartDirectory(dialogs, inputs);
        if (settled) {
            EXPECT_TRUE(settled->lock);
        }
        return settled;
    }
    // Empty when no box was shown, so a comparison then fails with a readable text instead of
    // reading the end of an empty list.
    QString LastBoxText() const {
        return dialogs.choiceBoxes.empty() ? QString() : dialogs.choiceBoxes.back().text;
    }

    const fs::path withDatabase = start / "z bazą";
    const fs::path withoutDatabase = start / "pusty";
    const fs::path remembered = start / "ostatni";
    const fs::path program = start / "program";
    const fs::path dataFolder = start / "Dokumenty" / "Rachowniki";
};

// Tests the rule by itself, with no boxes and no locks. In each row a source that should win
// stands beside weaker ones that would also do, so a wrong order shows.
TEST_F(StartDirectoryTest, TheRuleTakesTheArgumentThenACurrentDatabaseThenTheLastFolder) {
    // Never made on disk: the rule takes a folder named by the user as it is, and whether it can
    // be used is settled afterwards.
    const fs::path argument = start / "argument";
    struct Case {
        const char* what;
        // Filled by position: the argument, the current directory, the last folder, the data
        // folder, the program's folder. Empty braces stand for a source that gives nothing.
        StartInputs inputs;
        fs::path expected;
        StartSource source;
        // True when a last folder was given but is no folder now. On first use none was given, so
        // it stays false although the data folder is chosen there too.
        bool vanished;
    };
    const Case cases[] = {
        {"argument over everything",
         {argument, withDatabase, remembered, dataFolder, program},
         argument,
         StartSource::argument,
         false},
        {"current directory with stat.dat",
         {{}, withDatabase, remembered, dataFolder, program},
         withDatabase,
         StartSource::currentDirectory,
         false},
        {"current directory without, remembered there",
         {{}, withoutDatabase, remembered, dataFolder, program},
         remembered,
         StartSource::remembered,
         false},
        {"remembered folder gone",
         {{}, withoutDatabase, start / "zniknął", dataFolder, program},
         dataFolder,
         StartSource::dataFolder,
         true},
        {"remembered is a file",
         {{}, withoutDatabase, withDatabase / "stat.dat", dataFolder, program},
         dataFolder,
         StartSource::dataFolder,
         true},
        {"first use",
         {{}, withoutDatabase, {}, dataFolder, program},
         dataFolder,
         StartSource::dataFolder,
         false},
        {"current directory unknown",
         {{}, {}, {}, dataFolder, program},
         dataFolder,
         StartSource::dataFolder,
         false},
    };
    for (const Case& c : cases) {
        const StartRule rule = ChooseStartDirectory(c.inputs);
        EXPECT_EQ(rule.directory, c.expected) << c.what;
        EXPECT_EQ(rule.source, c.source) << c.what;
        EXPECT_EQ(rule.rememberedVanished, c.vanished) << c.what;
    }
}

// Goes through the answers to the first-use box on the same inputs; the data folder may appear on
// disk after "OK" and not before.
TEST_F(StartDirectoryTest, FirstUseNamesTheDataFolderAndMakesItOnlyWhenAccepted) {
    const StartInputs inputs{{}, withoutDatabase, {}, dataFolder, program};
    dialogs.choices = {2};  // "Zakończ"
    EXPECT_FALSE(Settle(inputs));
    EXPECT_EQ(LastBoxText(), "Twoje zapisy będą w folderze " + FolderText(dataFolder) + ".");
    EXPECT_EQ(dialogs.choiceBoxes.back().buttons, (QStringList{"OK", "Wybierz inny…", "Zakończ"}));
    EXPECT_FALSE(fs::exists(dataFolder)) << "nothing is made before the user says so";

    // Cancelling the folder dialog leads back to the box, so two choices are needed for two folder
    // answers: the first pair ends in nothing, the second in the folder with the database.
    dialogs.choices = {1, 1};  // "Wybierz inny…": cancelled, then another folder
    dialogs.folders = {std::nullopt, QString::fromStdString(PathText(withDatabase))};
    std::optional<UsableStart> settled = Settle(inputs);
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->directory, withDatabase);
    // Choosing another folder must not leave an empty data folder behind.
    EXPECT_FALSE(fs::exists(dataFolder));
    // Lets go of the lock on the chosen folder before the next start is played.
    settled.reset();

    dialogs.choices = {0};  // "OK"
    settled = Settle(inputs);
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->directory, dataFolder);
    EXPECT_TRUE(fs::is_directory(dataFolder));

    // Records an earlier version kept in the install folder are pointed out, not used.
    WriteBytes(program / "stat.dat", "");
    // The data folder exists by now, but the inputs still name no last folder, so the box appears
    // again and can carry the extra hint.
    dialogs.choices = {2};
    EXPECT_FALSE(Settle(inputs));
    EXPECT_TRUE(LastBoxText().endsWith("W folderze programu " + FolderText(program) +
                                       " jest plik stat.dat z wcześniejszej wersji: przenieś go "
                                       "(i katalogi rachowników) do tego folderu albo wybierz "
                                       "inny."))
        << LastBoxText().toStdString();
    // Taken away so that the hint cannot show up in the part that follows.
    fs::remove(program / "stat.dat");

    // Without a home folder there is no data folder to offer: the user chooses one.
    dialogs.choices = {1};
    EXPECT_FALSE(Settle({{}, withoutDatabase, {}, {}, program}));
    EXPECT_TRUE(LastBoxText().contains("folderu domowego")) << LastBoxText().toStdString();
}

// The box has to explain first why the usual folder is not used and then offer the data folder as
// on a first use, so both ends of its text are checked.
TEST_F(StartDirectoryTest, AVanishedLastFolderIsNamedInTheFirstStartBox) {
    const fs::path gone = start / "pendrive" / "zapisy";
    dialogs.choices = {2};
    EXPECT_FALSE(Settle({{}, withoutDatabase, gone, dataFolder, program}));
    EXPECT_TRUE(LastBoxText().startsWith("Folderu " + FolderText(gone) + ", w którym ostatnio"))
        << LastBoxText().toStdString();
    EXPECT_TRUE(
        LastBoxText().endsWith("Twoje zapisy będą w folderze " + FolderText(dataFolder) + "."));
    // Making the folder again would hide from the user that the drive or folder with the records
    // is not there.
    EXPECT_FALSE(fs::exists(gone));
}

// Takes each reason for refusing a folder in turn. The refusal must come as a box that names the
// folder and the reason, and it must leave the folder as it was.
TEST_F(StartDirectoryTest, AFolderThatCannotHoldTheRecordsIsRefusedBeforeTheWindow) {
    const fs::path file = withDatabase / "stat.dat";
    const fs::path readOnly = start / "tylko do odczytu";
    fs::create_directories(readOnly);
    WriteBytes(readOnly / "stat.dat", "");
    fs::permissions(readOnly / "stat.dat", fs::perms::owner_read);
    // Kept for the whole test, so the folder counts as taken by another program when its turn
    // comes.
    const DatabaseLock heldElsewhere(DatabasePath(remembered));
    struct Case {
        fs::path folder;
        QString reason;
    };
    for (const Case& c :
         {Case{file, "to nie jest folder"}, Case{start / "nie ma", "folder nie istnieje"},
          Case{readOnly, "tylko do odczytu"}, Case{remembered, "używany przez inny program"},
          Case{program, "zainstalowano program"}}) {
        // Emptied for each case, so that the count of one box below speaks of this case alone.
        dialogs.choiceBoxes.clear();
        dialogs.choices = {1};  // "Zakończ"
        // The current directory has a usable database in each case. A refused argument must still
        // lead to the box and not quietly to that other folder.
        EXPECT_FALSE(Settle({c.folder, withDatabase, {}, dataFolder, program}));
        ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
        EXPECT_TRUE(LastBoxText().startsWith("Nie można trzymać zapisów w folderze " +
                                             FolderText(c.folder) + ": "))
            << LastBoxText().toStdString();
        EXPECT_TRUE(LastBoxText().contains(c.reason)) << LastBoxText().toStdString();
        EXPECT_EQ(dialogs.choiceBoxes.back().buttons,
                  (QStringList{"Wybierz inny folder…", "Zakończ"}));
    }
    EXPECT_FALSE(fs::exists(start / "nie ma"));
    // Even the lock's file must not appear there, so the program's folder has to be recognised
    // before the lock is tried.
    EXPECT_FALSE(fs::exists(program / "stat.dat.lock")) << "nothing is written in a refused folder";
    fs::permissions(readOnly / "stat.dat", fs::perms::owner_all);

    // "Wybierz inny folder…" goes on with the folder chosen.
    dialogs.choices = {0};
    // This folder has no stat.dat, which is no reason to refuse it: it is there, can be written
    // and nobody holds it.
    dialogs.folders = {QString::fromStdString(PathText(withoutDatabase))};
    const std::optional<UsableStart> settled =
        Settle({file, withDatabase, {}, dataFolder, program});
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->directory, withoutDatabase);
}

// A second start on the folder a window holds is no fault to explain: the box says so, and
// ending, its default, is what the user most likely wants.
TEST_F(StartDirectoryTest, AFolderAWindowHoldsIsNamedAsOpenAndEndingIsTheDefault) {
    // Holds the folder the way a window does. The plain DatabaseLock in the test above leads to
    // the words about another program; here the box must know it for a window.
    const WindowHolder window(DatabasePath(withDatabase), start);
    dialogs.choices = {1};  // "Zakończ"
    EXPECT_FALSE(Settle({withDatabase, withDatabase, {}, dataFolder, program}));
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    const ChoiceBox& box = dialogs.choiceBoxes.back();
    EXPECT_EQ(box.text,
              "Rachowniki są już otwarte w tym folderze: " + FolderText(withDatabase) + ".");
    EXPECT_FALSE(box.text.contains("proces")) << "the user's own window is no stranger";
    EXPECT_EQ(box.buttons, (QStringList{"Wybierz inny folder…", "Zakończ"}));
    // Compares the button's label, not its number. value() gives an empty text for a number
    // outside the list, so a wrong default fails the check without reading past the end.
    EXPECT_EQ(box.buttons.value(box.defaultButton), "Zakończ");

    // Another folder can still be chosen there.
    dialogs.choices = {0};
    // The window still holds the first folder during this start; the way out is another folder,
    // not waiting for the lock.
    dialogs.folders = {QString::fromStdString(PathText(withoutDatabase))};
    const std::optional<UsableStart> settled =
        Settle({withDatabase, withDatabase, {}, dataFolder, program});
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->directory, withoutDatabase);
}

// An empty text means the arguments were accepted; otherwise the text returned is the complaint to
// show. The folder itself comes back through the last parameter.
TEST_F(StartDirectoryTest, ArgumentsNameTheFolderOrAreRefused) {
    std::optional<fs::path> argument;
    EXPECT_EQ(ReadStartArguments({}, start, argument), "");
    EXPECT_FALSE(argument);
    // A bare name is taken from the directory passed in, here the start directory, so the result
    // does not depend on where the test runs.
    EXPECT_EQ(ReadStartArguments({"zapisy"}, start, argument), "");
    EXPECT_EQ(argument, start / "zapisy");
    EXPECT_EQ(ReadStartArguments({"--start", PathText(remembered).c_str()}, start, argument), "");
    EXPECT_EQ(argument, remembered);
    // In turn: an option without its folder, an option nobody knows, two folders, and one argument
    // too many after a complete option.
    for (const QStringList& wrong : {QStringList{"--start"}, QStringList{"--inny", "x"},
                                     QStringList{"a", "b"}, QStringList{"--start", "a", "b"}}) {
        EXPECT_TRUE(ReadStartArguments(wrong, start, argument).startsWith("Nieznane argumenty"))
            << wrong.join(' ').toStdString();
    }
}

// The menu's entry names no folder, so a window started from it, in the home folder or in /,
// comes to the data folder.
TEST_F(StartDirectoryTest, TheDesktopEntryStartsInTheDataFolder) {
    // Climbs three levels from the fixtures of "app" to the folder that holds src, so moving the
    // fixtures breaks this path.
    const std::string entry = ReadBytes(Fixtures("app").parent_path().parent_path().parent_path() /
                                        "src" / "app" / "resources" / "rachowniki.desktop");
    QStringList exec;
    for (const QString& line : QString::fromStdString(entry).split(u'\n')) {
        EXPECT_FALSE(line.startsWith("Path=")) << "the launcher's folder is no start directory";
        // Split at blanks with no regard to quotes, which is enough as long as the entry's command
        // has no quoted argument.
        if (line.startsWith("Exec=")) exec = line.mid(5).split(u' ', Qt::SkipEmptyParts);
    }
    ASSERT_FALSE(exec.isEmpty());
    EXPECT_EQ(exec.front(), "rachowniki");
    const fs::path home = start / "home";
    fs::create_directories(home);
    for (const fs::path& launchedIn : {home, fs::path("/")}) {
        StartInputs inputs;
        inputs.currentDirectory = launchedIn;
        // The program's name is left off, as the reader expects the arguments alone. The result
        // goes straight into the inputs: a folder named by the entry would win over the data
        // folder.
        ASSERT_EQ(ReadStartArguments(exec.mid(1), launchedIn, inputs.argument), "");
        DataFolderSources sources;
        // Home is the one source set, so the data folder comes out as "Rachowniki" right inside
        // it.
        sources.home = home;
        inputs.dataFolder = DataFolderFrom(sources);
        inputs.programFolder = program;
        dialogs.choices = {0};
        // Lives for one round, so its lock is released before the second round settles on the same
        // folder. The box is answered with "OK" both times, as no last folder is given.
        const std::optional<UsableStart> settled = Settle(inputs);
        ASSERT_TRUE(settled);
        EXPECT_EQ(settled->directory, home / "Rachowniki");
    }
}

TEST_F(StartDirectoryTest, TheFolderTheWindowRemembersIsReadWithoutTheToolkit) {
    // What the command line reads of the settings file the window's toolkit writes: folders
    // with letters, blanks at the ends, a comma and a semicolon (a list and a comment to an INI
    // file), quotes, backslashes and a leading "@", each read back as written.
    const fs::path settings =
        start / "settings" / kSettingsName / (std::string(kSettingsName) + ".conf");
    for (const char* folder : {"/home/ala/Dokumenty/Rachowniki", "/home/żółć/Łódź, ślą; sk",
                               " /spacja na początku i na końcu ", "/a \"cytat\" i \\ ukośnik",
                               "@/małpa", "/tab\tulator"}) {
        RememberStartDirectory(PathFromUtf8(folder));
        // Writes waiting changes to disk; the next line reads the file's bytes and would otherwise
        // find the value of the round before.
        QSettings(QString::fromLatin1(kSettingsName), QString::fromLatin1(kSettingsName)).sync();
        // The reader works on the raw text of the file, so it has to undo by itself the quoting
        // and escapes that QSettings put in.
        EXPECT_EQ(SettingsFileValue(ReadBytes(settings), kRememberedFolderKey), folder)
            << ReadBytes(settings);
    }
    // Other keys and groups are not it.
    EXPECT_EQ(SettingsFileValue("[import]\nfolder=/x\n[data]\nfolderx=/y\n", kRememberedFolderKey),
              "");
}

}  // namespace
}  // namespace rach::testing
