// Which panel shows, and what moves between them; closing.

#include <filesystem>
#include <functional>

#include <QTest>

#include "app/start_directory.h"
#include "form_fixture.h"
#include "model/database_copies.h"
#include "platform/file_version.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// Drives the window through its panels with the same button clicks a user makes, and checks which
// panel each step leaves visible, what closing asks and what reaches stat.dat. The answers to
// questions are queued in `dialogs` before the click that asks, and the messages shown are taken
// out afterwards, so the order of those lines matters. Tests that need several windows drop the
// old one with form.reset() first. The later tests compare stat.dat byte for byte, because whether
// a save or a question is due depends on the file's content.
const QString kCloseQuestion = QStringLiteral("Zmiany nie zostały zapisane.");

using PanelStateTest = FormTest;

TEST_F(PanelStateTest, StartsOnMainPanelWithTheDatabaseLoaded) {
    // A player is a name line, a directory line and a count of tournaments; a tournament is its
    // count of games, name, date and rating. The next player follows the last number after a
    // blank, not on a new line, so "0 Jan Zed" is the rating 0 of "Turniej A" and then the second
    // player.
    WriteDatabase("Ewa Iks\newa\n1 0 Turniej A\n5.03.2024\n0 Jan Zed\njan\n0 ");
    TForm1& window = Open();
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + FolderText(start));
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());
    EXPECT_TRUE(window.siteGenerated());
    EXPECT_EQ(window.state().startDirectory, start);
    ASSERT_EQ(window.mainPanel().PlayerCB.count(), 2);
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(0), "Ewa Iks");
    EXPECT_EQ(window.mainPanel().PlayerCB.itemText(1), "Jan Zed");
    EXPECT_EQ(window.mainPanel().PlayerCB.currentText(), "") << "no entry chosen at the start";
    EXPECT_EQ(window.mainPanel().Directory.text(), "");
}

TEST_F(PanelStateTest, WalksThroughEveryPanelAndBack) {
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    // Opening a player is enough to clear this flag, even before anything is changed.
    EXPECT_FALSE(window.siteGenerated());
    EXPECT_EQ(window.tourPanel().TourPlayer.text(), "Jan Kowalski");

    window.tourPanel().TourGames.click();  // no tournament selected
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    window.tourPanel().TourName.setText("Turniej");
    window.tourPanel().TourAdd.click();
    // Adding selected the new line, so the button that did nothing above now has a tournament to
    // open.
    window.tourPanel().TourGames.click();
    EXPECT_EQ(VisiblePanel(), &window.gamesPanel());
    window.gamesPanel().PlayerRank.setText("120");
    window.gamesPanel().GamesOK.click();
    EXPECT_EQ(VisiblePanel(), &window.tourPanel());
    window.tourPanel().TourBack.click();
    // TourBack generates the site and reports it in one message.
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());
    EXPECT_TRUE(window.siteGenerated());
    EXPECT_EQ(window.mainPanel().PlayerCB.currentText(), "Jan Kowalski");
    EXPECT_EQ(window.mainPanel().Directory.text(), "jan");
}

TEST_F(PanelStateTest, ClosingAsksWhileTheSiteIsNotGenerated) {
    enum class Panel { tours, games };
    for (Panel panel : {Panel::tours, Panel::games}) {
        // The answer only picks the branch here and is not handed to `dialogs`: `yes` stands for
        // leaving without saving, `no` for staying in the window.
        for (MessageAnswer answer : {MessageAnswer::no, MessageAnswer::yes}) {
            SCOPED_TRACE(::testing::Message()
                         << (panel == Panel::tours ? "TourPanel" : "GamesPanel")
                         << (answer == MessageAnswer::yes ? " Zakończ" : " Anuluj"));
            // No pass saves anything, so every new window starts from the same folder without
            // stat.dat.
            form.reset();
            TForm1& window = OpenPlayer("Jan", "jan");
            window.tourPanel().TourName.setText("Turniej");
            window.tourPanel().TourAdd.click();
            if (panel == Panel::games) {
                window.tourPanel().TourGames.click();
                // These two boxes are only typed in, no game is added: text not yet in any record
                // must also survive a refused close.
                window.gamesPanel().Opponent.setText("Ewa Iks");
                window.gamesPanel().PlayerRank.setText("77");
            }
            const QFrame* before = VisiblePanel();
            // The number is a place in the button list checked below: 0 saves and ends, 1 ends
            // without saving, 2 cancels. With `no` nothing is queued, and the window is expected
            // to stay open.
            if (answer == MessageAnswer::yes) dialogs.choices.push_back(1);
            const bool closed = window.close();
            const ShownMessage question = TakeMessage();
            EXPECT_EQ(question.text, kCloseQuestion);
            EXPECT_EQ(question.caption, "Koniec");
            // Has to stop the test here, since back() on an empty list is undefined.
            ASSERT_FALSE(dialogs.choiceBoxes.empty());
            EXPECT_EQ(dialogs.choiceBoxes.back().buttons,
                      (QStringList{"Zapisz i zakończ", "Zakończ bez zapisywania", "Anuluj"}));
            EXPECT_EQ(dialogs.choiceBoxes.back().defaultButton, 2) << "Enter and Escape: Anuluj";
            EXPECT_EQ(closed, answer == MessageAnswer::yes);
            EXPECT_EQ(window.isVisible(), answer == MessageAnswer::no);
            if (answer == MessageAnswer::no) {
                EXPECT_EQ(VisiblePanel(), before);
                EXPECT_EQ(window.tourPanel().TourName.text(), "Turniej");
                if (panel == Panel::games) {
                    EXPECT_EQ(window.gamesPanel().Opponent.text(), "Ewa Iks");
                    EXPECT_EQ(window.gamesPanel().PlayerRank.text(), "77");
                }
            }
            EXPECT_FALSE(std::filesystem::exists(start / "stat.dat")) << "closing never saves";
        }
    }
}

TEST_F(PanelStateTest, ExitEndsWithoutAQuestionAtStartAndAfterAGeneration) {
    TForm1& window = Open();
    window.mainPanel().Exit.click();
    EXPECT_FALSE(window.isVisible());
    ExpectNoMessage();

    // The reset destroys the window that `window` refers to, so the second half goes through
    // `form`.
    form.reset();
    OpenPlayer("Jan", "jan");
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    form->mainPanel().Exit.click();
    EXPECT_FALSE(form->isVisible());
    ExpectNoMessage();
}

// What closing asks after a day's steps is decided by what stat.dat and the sites hold, not by
// which buttons were pressed; kopie/ gets a copy only from a save that changed stat.dat.
TEST_F(PanelStateTest, ClosingAsksByWhatTheFilesHold) {
    // `nothing` means the window closes at once, `unsaved` means the box with three buttons, taken
    // from `dialogs.choices`, and `siteBehind` means a yes or no question, taken from
    // `dialogs.answers`.
    enum class Asked { nothing, unsaved, siteBehind };
    // One row of the table: the steps done in a fresh window, the question closing then has to
    // ask, and how many files kopie/ must hold in the end.
    struct Sequence {
        const char* name;
        std::function<void(TForm1&)> steps;
        Asked asked;
        std::size_t copies;
    };
    const auto open = [this](TForm1&) { OpenPlayer("Jan", "jan"); };
    // The steps go on using `window` after OpenPlayer, so they count on it working in the window
    // already open.
    const auto add = [this](TForm1& window) {
        OpenPlayer("Jan", "jan");
        window.tourPanel().TourName.setText("Nowy");
        window.tourPanel().TourAdd.click();
    };
    // Row 1 is the added "Nowy", which stands behind the "Turniej" of the starting file. The `yes`
    // is queued first because the question is answered while the click is still being handled.
    const auto undo = [this](TForm1& window) {
        dialogs.answers.push_back(MessageAnswer::yes);
        window.tourPanel().TourList.setCurrentRow(1);
        window.tourPanel().TourDel.click();
    };
    const auto generate = [this](TForm1& window) {
        window.tourPanel().TourBack.click();
        EXPECT_EQ(TakeMessage().caption, "Informacja");
    };
    // The comma operator runs the steps of a row from left to right. In the last row the first
    // save writes "Nowy" and the second takes it out again: two changes of the file make two
    // copies, yet the content is back where it started, so nothing is asked. Saving twice in a row
    // changes the file only once and makes one copy.
    const Sequence sequences[] = {
        {"open a player and go back", [&](TForm1& w) { open(w), w.tourPanel().TourReturn.click(); },
         Asked::nothing, 0},
        {"open a new player and go back",
         [&](TForm1& w) { OpenPlayer("Ola", "ola"), w.tourPanel().TourReturn.click(); },
         Asked::nothing, 0},
        {"add and delete a tournament", [&](TForm1& w) { add(w), undo(w); }, Asked::nothing, 0},
        {"Ctrl+S with nothing changed", [&](TForm1& w) { w.SaveClick(); }, Asked::nothing, 0},
        {"generate with nothing changed", [&](TForm1& w) { open(w), generate(w); }, Asked::nothing,
         0},
        {"a change", add, Asked::unsaved, 0},
        {"a change and Ctrl+S", [&](TForm1& w) { add(w), w.SaveClick(); }, Asked::siteBehind, 1},
        {"a change and Ctrl+S twice", [&](TForm1& w) { add(w), w.SaveClick(), w.SaveClick(); },
         Asked::siteBehind, 1},
        {"a change and a generation", [&](TForm1& w) { add(w), generate(w); }, Asked::nothing, 1},
        {"a change saved, undone and saved",
         [&](TForm1& w) { add(w), w.SaveClick(), undo(w), w.SaveClick(); }, Asked::nothing, 2},
    };
    // As a save writes it: a file in any other form is one a save would change.
    const std::string database = Cp("Jan\r\njan\r\n1 0 Turniej\r\n5.03.2024\r\n0 ");
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        form.reset();
        // Copies left by the previous sequence would be counted again, and its save may have
        // changed stat.dat, so both are put back before the window opens.
        std::filesystem::remove_all(start / "kopie");
        WriteBytes(start / "stat.dat", database);
        TForm1& window = Open();
        sequence.steps(window);
        // The steps may have shown messages of their own; after this only what closing shows is
        // counted.
        dialogs.messages.clear();
        dialogs.choiceBoxes.clear();
        // Both kinds of question get a refusing answer, since either may come. The one that is
        // used up tells which was asked, and any question at all makes close() return false.
        dialogs.choices = {2};                  // Anuluj
        dialogs.answers = {MessageAnswer::no};  // Nie
        EXPECT_EQ(window.close(), sequence.asked == Asked::nothing);
        EXPECT_EQ(dialogs.choiceBoxes.size(), sequence.asked == Asked::unsaved ? 1u : 0u);
        EXPECT_EQ(dialogs.answers.empty(), sequence.asked == Asked::siteBehind);
        // An answer that was not asked for would otherwise be taken by a question in the next
        // sequence.
        dialogs.choices.clear();
        dialogs.answers.clear();
        dialogs.messages.clear();
        std::size_t copies = 0;
        FinishCopiesWork();
        // A sequence without a changing save may leave no folder, and directory_iterator throws on
        // a missing one.
        if (std::filesystem::exists(start / "kopie"))
            for ([[maybe_unused]] const auto& copy :
                 std::filesystem::directory_iterator(start / "kopie"))
                ++copies;
        EXPECT_EQ(copies, sequence.copies);
    }
}

// Ctrl+S with nothing changed is answered from what the last save found (the records' count of
// changes and stat.dat's version) once the file's times can vouch for it; every step of the
// panels still counts, and a file changed behind the window's back is compared and replaced.
TEST_F(PanelStateTest, CtrlSTwiceFormatsNothingYetEveryStepAndEveryOtherVersionIsSaved) {
    const std::filesystem::path file = start / "stat.dat";
    WriteBytes(file, Cp("Jan\r\njan\r\n1 0 Turniej\r\n5.03.2024\r\n0 "));
    TForm1& window = Open();
    const auto saveOnceSettled = [&] {
        // Gives the file's times up to 300 waits of 10 ms, about three seconds, to become old
        // enough to rely on. Saving earlier could leave `onDisk` unset.
        for (int wait = 0; wait < 300 && !SettledBefore(VersionOf(file), ReadFileClock()); ++wait)
            QTest::qWait(10);
        window.SaveClick();
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_TRUE(window.state().onDisk) << "the compare remembered the file";
    };
    saveOnceSettled();

    OpenPlayer("Jan", "jan");
    window.tourPanel().TourName.setText("Nowy");
    window.tourPanel().TourAdd.click();
    // The window remembers the file at this point, so the save writes only if adding the
    // tournament was counted as a change.
    window.SaveClick();
    const std::string withNew = ReadBytes(file);
    EXPECT_NE(withNew.find("Nowy"), std::string::npos) << "the added tournament was counted";
    saveOnceSettled();

    // Another program changes a digit and sets the time back: the same size, the same
    // modification time, another time of change.
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file);
    std::string other = withNew;
    other[other.find("5.03.2024")] = '6';
    WriteBytes(file, other);
    // Must follow WriteBytes, which gives the file a new modification time.
    std::filesystem::last_write_time(file, modified);
    // No record has changed since the last save, so only the file's version can reveal the foreign
    // digit. Judged by size and modification time alone it would look the same, and "6.03.2024"
    // would stay.
    window.SaveClick();
    EXPECT_EQ(ReadBytes(file), withNew);
}

// "Modyfikuj" with the name and date as they were puts the tournament back by its date: among
// tournaments of one day it goes after the others, and that move is saved like any change.
TEST_F(PanelStateTest, ATournamentMovedByModifyWithNothingTypedIsSaved) {
    const std::filesystem::path file = start / "stat.dat";
    WriteBytes(file, Cp("Jan\r\njan\r\n2 0 Pierwszy\r\n5.03.2024\r\n0 0 Drugi\r\n5.03.2024\r\n0 "));
    TForm1& window = Open();
    for (int wait = 0; wait < 300 && !SettledBefore(VersionOf(file), ReadFileClock()); ++wait)
        QTest::qWait(10);
    window.SaveClick();
    // From here a save may skip the file, which makes the last check depend on the move being
    // counted as a change.
    ASSERT_TRUE(window.state().onDisk);
    OpenPlayer("Jan", "jan");
    window.tourPanel().TourList.setCurrentRow(0);
    // Loads the name and date of "Pierwszy" into the boxes, so that Modify gets exactly what the
    // record holds.
    window.tourPanel().TourListClick();
    window.tourPanel().TourModify.click();
    ASSERT_EQ(window.state().players.front().tours.back().name, "Pierwszy");
    window.SaveClick();
    // The leading 2 is the player's count of tournaments and stays in front; only the tournaments
    // behind it change places.
    EXPECT_EQ(ReadBytes(file),
              Cp("Jan\r\njan\r\n2 0 Drugi\r\n5.03.2024\r\n0 0 Pierwszy\r\n5.03.2024\r\n0 "));
}

// Makes RunGuarded public so that the test can hand it a throwing function directly, without
// needing a button whose handler fails.
class GuardedForm : public TForm1 {
public:
    using TForm1::RunGuarded;
    using TForm1::TForm1;
};

TEST_F(PanelStateTest, AnErrorEscapingAHandlerGoesToTheErrorBoxAndTheProgramGoesOn) {
    // This window is built beside the fixture's `form`, so the player is typed in by hand further
    // down instead of through OpenPlayer.
    GuardedForm window(dialogs, dates, LoadStartState(start, dates), &TestToday, &TestNow);
    window.show();
    window.RunGuarded([] { throw std::runtime_error("Coś poszło nie tak"); });
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes.front(), "Coś poszło nie tak");
    EXPECT_TRUE(window.isVisible());
    // A whole step after the error shows that the handlers still work, not just that the window is
    // still there.
    window.mainPanel().PlayerCB.setEditText("Jan");
    window.mainPanel().Directory.setText("jan");
    window.mainPanel().MakeStats.click();
    EXPECT_TRUE(window.tourPanel().isVisible());
    EXPECT_TRUE(window.close()) << "a player opened is no change";
    ExpectNoMessage();
}

}  // namespace
}  // namespace rach::testing
