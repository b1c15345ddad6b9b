// stat.dat's dates that read in two orders: the window asks which, at the start and when another
// data folder is opened, and the folder remembers the answer.

#include <filesystem>

#include "app/start_up.h"
#include "form_fixture.h"
#include "model/database.h"
#include "model/date_order.h"
#include "platform/database_lock.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// 3/5/2024: 5 March or 3 May.
const std::string kEitherWay = "Ewa\r\newa\r\n1 0 Turniej\r\n3/5/2024\r\n0 ";

DateTime Day(int y, int m, int d) { return EncodeDate(y, m, d).value(); }

class DateOrderTest : public FormTest {};

TEST_F(DateOrderTest, TheStartAsksTheOrderShowingADateBothWaysAndRemembersTheAnswer) {
    WriteBytes(start / "stat.dat", kEitherWay);
    // The number is the index of the pressed button, so 2 is the third one, "Zakończ".
    // LoadOrRestore then comes back without a state.
    dialogs.choices = {2};
    EXPECT_FALSE(LoadOrRestore(dialogs, start, dates, TestNow())) << "Zakończ";
    // The scripted Choose also records each choice box as a message. It has to be taken here, or
    // the next TakeMessage would count two.
    TakeMessage();
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    const ChoiceBox& box = dialogs.choiceBoxes.back();
    EXPECT_EQ(box.text, "Daty w pliku stat.dat można odczytać na dwa sposoby.");
    EXPECT_TRUE(box.detail.startsWith("Na przykład 3/5/2024 to 5 marca 2024 albo 3 maja 2024."))
        << box.detail.toStdString();
    EXPECT_EQ(box.buttons, (QStringList{"miesiąc/dzień/rok (5 marca 2024)",
                                        "dzień/miesiąc/rok (3 maja 2024)", "Zakończ"}));
    // Quitting leaves no remembered order and does not touch a byte of stat.dat, so the next start
    // has to ask again.
    EXPECT_EQ(RememberedDateOrder(start), std::nullopt);
    EXPECT_EQ(ReadBytes(start / "stat.dat"), kEitherWay);

    // Button 1 is day/month/year, so 3/5/2024 is read as 3 May.
    dialogs.choices = {1};
    std::optional<State> state = LoadOrRestore(dialogs, start, dates, TestNow());
    ASSERT_TRUE(state);
    TakeMessage();
    EXPECT_EQ(state->players.front().tours.front().date, Day(2024, 5, 3));
    EXPECT_EQ(RememberedDateOrder(start), DateOrder::dayMonthYear);

    // The list is emptied so that a box from this third load would show up. No choice is scripted,
    // because the remembered order must be enough.
    dialogs.choiceBoxes.clear();
    state = LoadOrRestore(dialogs, start, dates, TestNow());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->players.front().tours.front().date, Day(2024, 5, 3));
    EXPECT_TRUE(dialogs.choiceBoxes.empty()) << "asked once";
    ExpectNoMessage();
}

TEST_F(DateOrderTest, AnotherFolderWhoseDatesReadBothWaysIsOpenedOnlyWithAnOrder) {
    const fs::path other = start / "inny";
    fs::create_directories(other);
    WriteBytes(other / "stat.dat", kEitherWay);
    TForm1& window = Open();
    window.HoldLock(std::make_unique<DatabaseLock>(DatabasePath(start)));

    dialogs.folders = {QString::fromStdString(PathText(other))};
    // Button 2 refuses to choose an order, which calls off the whole change of folder.
    dialogs.choices = {2};  // "Anuluj"
    window.mainPanel().DataFolder.click();
    TakeMessage();
    EXPECT_EQ(dialogs.choiceBoxes.back().buttons.back(), "Anuluj");
    EXPECT_EQ(window.state().startDirectory, start) << "the window stays where it was";
    // The temporary lock can be taken only if the cancelled change left the other folder unlocked,
    // and it is released at the end of this statement.
    EXPECT_NO_THROW(DatabaseLock(DatabasePath(other)));

    // The first click used up the scripted folder, so it is queued again for the second.
    dialogs.folders = {QString::fromStdString(PathText(other))};
    // Button 0 is month/day/year, so the same 3/5/2024 is now 5 March. The answer is stored with
    // the opened folder.
    dialogs.choices = {0};
    window.mainPanel().DataFolder.click();
    TakeMessage();
    ASSERT_EQ(window.state().startDirectory, other);
    EXPECT_EQ(window.state().players.front().tours.front().date, Day(2024, 3, 5));
    EXPECT_EQ(RememberedDateOrder(other), DateOrder::monthDayYear);
    ExpectNoMessage();
}

}  // namespace
}  // namespace rach::testing
