// The window and its database: one window at a time, sites kept inside the start directory, and
// a stat.dat that another program changed meanwhile kept as it is.

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/start_up.h"
#include "form_fixture.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/database_lock.h"
#include "platform/path_text.h"

namespace rach::testing {
namespace {

// Binary, so line ends come back as they are on disk. A file that cannot be opened gives an empty
// string, so a check that a file is absent has to ask the file system instead.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Adds nothing to FormTest; it gives these tests a suite name of their own.
class WindowDatabaseTest : public FormTest {};

// The start must give up before a window opens: RunMainWindow returns 1 instead of entering its
// event loop, and the file stays byte for byte the same.
TEST_F(WindowDatabaseTest, ASecondWindowIsToldWhoHoldsTheDatabaseAndDoesNotStart) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    const std::string before = Read(start / "stat.dat");
    // Held by the test's own process, so the process number expected in the message is that of
    // getpid(). The lock therefore has to refuse a second holder within one process too.
    const DatabaseLock first(DatabasePath(start));
    dialogs.choices = {1};  // "Zakończ"
    StartInputs inputs;
    inputs.argument = start;
    EXPECT_EQ(RunMainWindow(dialogs, inputs), 1);
    EXPECT_TRUE(TakeMessage().text.contains(
        QStringLiteral("używany przez inny program (proces %1)").arg(::getpid())));
    EXPECT_TRUE(dialogs.errorBoxes.empty());
    EXPECT_EQ(Read(start / "stat.dat"), before);
}

// The path in stat.dat climbs out of the start directory. Loading accepts it, and the refusal
// comes when the site is to be generated.
TEST_F(WindowDatabaseTest, ADirectoryOutsideTheStartDirectoryIsABladMessage) {
    WriteDatabase("Jan\n../poza\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 ");
    Open();
    TForm1& window = OpenPlayer(QStringLiteral("Jan"), QStringLiteral("../poza"));
    // Leaving the tournaments is what starts the generation here, and so the refusal.
    window.tourPanel().TourBack.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.contains(QStringLiteral("„../poza”"))) << message.text.toStdString();
    // "../poza" from the start directory would be a folder beside it, so that is where a stray
    // site would show up.
    EXPECT_FALSE(std::filesystem::exists(start.parent_path() / "poza"));
    EXPECT_FALSE(window.siteGenerated());
    EXPECT_TRUE(window.close()) << "nothing changed since the load: nothing to lose";
    ExpectNoMessage();
}

// Goes through the three answers to a changed file in turn: cancel, load the other version
// (twice), and keep one's own. Whatever is chosen, neither side's records may be lost.
TEST_F(WindowDatabaseTest, AFileChangedMeanwhileIsKeptAndTheWorkSavedBeside) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    // Read before the window opens; the first file put beside must equal these bytes at the end.
    const std::string mine = Read(start / "stat.dat");
    TForm1& window = Open();
    const std::string theirs = "Ewa\r\newa\r\n1 0 Inny\r\n6.03.2024\r\n0 ";
    // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
    // the window looks at the file.
    std::ofstream(start / "stat.dat", std::ios::binary) << theirs;
    OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
    // Anuluj, the default: nothing written, the window keeps its records.
    window.tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().text,
              "Plik stat.dat zmienił się od wczytania: zmienił go inny program.");
    EXPECT_EQ(Read(start / "stat.dat"), theirs);
    EXPECT_FALSE(std::filesystem::exists(start / "stat.dat.nowy"));
    // Wczytaj tamtą wersję, twice: each time the window's records in a file of their own, never
    // over the one kept before, and the message names it.
    int time = 0;
    for (const char* kept : {"stat.dat.nowy", "stat.dat.nowy-2"}) {
        SCOPED_TRACE(kept);
        dialogs.choices.push_back(1);
        window.SaveClick();
        ASSERT_FALSE(dialogs.messages.empty());
        // The semicolon ends the name: without it "stat.dat.nowy" would also be found in a message
        // that names "stat.dat.nowy-2".
        EXPECT_TRUE(dialogs.messages.back().text.contains(
            QString::fromStdString(PathText(start / kept)) + ";"))
            << dialogs.messages.back().text.toStdString();
        dialogs.messages.clear();
        // Compared by its beginning, because from the second round on the file carries extra
        // blanks: none in round one, one in round two.
        EXPECT_TRUE(Read(start / "stat.dat").starts_with(theirs));
        EXPECT_NE(Read(start / kept).find("Turniej A"), std::string::npos);
        ASSERT_EQ(window.state().players.size(), 1u);
        EXPECT_EQ(window.state().players.front().name, "Ewa") << "the other version is shown";
        // Changed by the other program once more.
        std::ofstream(start / "stat.dat", std::ios::binary) << theirs << std::string(++time, ' ');
        // The version just loaded has Ewa alone, so this adds Jan to it. The second file put
        // beside then holds both of them, which the check for Ewa after the loop relies on.
        OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
        window.tourPanel().TourName.setText("Turniej A");
        window.tourPanel().TourAdd.click();
    }
    EXPECT_EQ(Read(start / "stat.dat.nowy"), mine) << "the first one kept as it was";
    EXPECT_NE(Read(start / "stat.dat.nowy-2").find("Ewa"), std::string::npos);
    // Checked before the last save: the loop left one more foreign change behind, but no answer
    // has been given to it yet.
    EXPECT_FALSE(std::filesystem::exists(start / "stat.dat.nowy-3"));
    // Zachowaj moją wersję: the other file goes to kopie/ first.
    dialogs.choices.push_back(0);
    window.SaveClick();
    dialogs.messages.clear();
    EXPECT_NE(Read(start / "stat.dat").find("Jan"), std::string::npos);
    bool kept = false;
    // Waits for the work on the copies to end; listing the folder earlier could miss the file.
    FinishCopiesWork();
    for (const auto& copy : std::filesystem::directory_iterator(start / "kopie"))
        kept = kept || Read(copy.path()).starts_with(theirs);
    EXPECT_TRUE(kept) << "the other program's file is in kopie/";
    // Answers the question asked when the records are saved but the generated pages are older than
    // they are.
    dialogs.answers.push_back(MessageAnswer::yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(TakeMessage().text.startsWith("Zmiany są zapisane w stat.dat"))
        << "saved: only the site is behind";
}

}  // namespace
}  // namespace rach::testing
