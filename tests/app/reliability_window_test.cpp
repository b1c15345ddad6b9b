// The window and its database: one window at a time, sites kept inside the start directory, and
// a stat.dat that another program changed meanwhile kept as it is.

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/start_up.h"
#include "form_fixture.h"
#include "model/database.h"
#include "platform/database_lock.h"
#include "platform/path_text.h"

namespace rach::testing {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class WindowDatabaseTest : public FormTest {};

TEST_F(WindowDatabaseTest, ASecondWindowIsToldWhoHoldsTheDatabaseAndDoesNotStart) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    const std::string before = Read(start / "stat.dat");
    const DatabaseLock first(DatabasePath(PathText(start)));
    dialogs.choices = {1};  // "Zakończ"
    StartInputs inputs;
    inputs.argument = start;
    EXPECT_EQ(RunMainWindow(dialogs, inputs), 1);
    EXPECT_TRUE(TakeMessage().text.contains(
        QStringLiteral("używany przez inny program (proces %1)").arg(::getpid())));
    EXPECT_TRUE(dialogs.errorBoxes.empty());
    EXPECT_EQ(Read(start / "stat.dat"), before);
}

TEST_F(WindowDatabaseTest, ADirectoryOutsideTheStartDirectoryIsABladMessage) {
    WriteDatabase("Jan\n../poza\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 ");
    Open();
    TForm1& window = OpenPlayer(QStringLiteral("Jan"), QStringLiteral("../poza"));
    window.TourBack.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.contains(QStringLiteral("„../poza”"))) << message.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(start.parent_path() / "poza"));
    EXPECT_FALSE(window.state().siteGenerated);
    dialogs.answers.push_back(MessageAnswer::yes);
    window.close();
    dialogs.messages.clear();
}

TEST_F(WindowDatabaseTest, AFileChangedMeanwhileIsKeptAndTheWorkSavedBeside) {
    WriteDatabase("Jan\njan\n1 0 Turniej A\n5.03.2024\n0 ");
    TForm1& window = Open();
    const std::string theirs = "Ewa\r\newa\r\n1 0 Inny\r\n6.03.2024\r\n0 ";
    std::ofstream(start / "stat.dat", std::ios::binary) << theirs;
    OpenPlayer(QStringLiteral("Jan"), QStringLiteral("jan"));
    window.TourBack.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.caption, "Błąd");
    EXPECT_TRUE(message.text.contains(QString::fromStdString((start / "stat.dat.nowy").string())))
        << message.text.toStdString();
    EXPECT_EQ(Read(start / "stat.dat"), theirs);
    EXPECT_NE(Read(start / "stat.dat.nowy").find("Turniej A"), std::string::npos);
    dialogs.answers.push_back(MessageAnswer::yes);
    window.close();
    dialogs.messages.clear();
}

}  // namespace
}  // namespace rach::testing
