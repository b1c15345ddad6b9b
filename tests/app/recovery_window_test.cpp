// Typed work kept in the recovery file while it is unsaved, and offered back at the next start.

#include <QTest>

#include <cstdint>
#include <filesystem>

#include "app/recovery_keeper.h"
#include "app/recovery_offer.h"
#include "form_fixture.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "model/database_recovery.h"
#include "platform/database_lock.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

namespace fs = std::filesystem;

// The keeper looks once a second; a loaded machine may take much longer to get there.
constexpr int kAppearsWithinMs = 15000;
// Longer than two of its looks.
constexpr int kIdleMs = 2500;

constexpr const char* kJan = "Jan Kowalski\njan\n1 1 Open\n5.03.2024\n132 Stara Gra\n2 100 1 2 ";

// Drives the real window over a stat.dat in the test's own start directory and compares files byte
// by byte with what the window holds. A test either types in a window and waits for the keeper's
// timer, or lays down a recovery file first and then plays the next start.
class RecoveryWindowTest : public FormTest {
protected:
    fs::path Recovery() const { return start / kRecoveryFileName; }
    // The database is written before the window opens, so the window starts with nothing unsaved.
    // Each call overwrites stat.dat, which gives a test that opens several windows the same
    // records every time.
    TForm1& OpenJan() {
        WriteDatabase(kJan);
        return OpenPlayer("Jan Kowalski", "jan");
    }
    // Goes through the panel's own field and button, so the window takes it for a typed change.
    // Writing into the state directly would pass by whatever the window does on a change.
    void AddTour(const QString& name) {
        form->tourPanel().TourName.setText(name);
        form->tourPanel().TourAdd.click();
    }
    // What the window holds, as the recovery file and stat.dat keep it.
    std::string Shown() const {
        // Formatted from the live state at each call. A test that needs the text from before a
        // change has to keep its own copy.
        return FormatDatabase(form->state().players, dates, form->state().databaseDates);
    }
    // Made for polling: the file may not exist yet at the first tries, so that is checked before
    // it is read. An older file, kept before the last change, has other bytes and counts as not
    // there yet.
    bool RecoveryHoldsTheWindow() const {
        return fs::exists(Recovery()) && ReadBytes(Recovery()) == Shown();
    }
    // A file for the next start, as a window that was killed would have left it.
    void LeaveRecoveryOfTwoTournaments() {
        // stat.dat has to be there first, since the state of the killed window is loaded from it
        // and then changed in memory alone. On disk stat.dat keeps one tournament while the
        // recovery file gets two.
        WriteDatabase(kJan);
        State killed = LoadStartState(start, dates);
        // The added tournament brings one game of its own, so the totals become 2 tournaments and
        // 2 games against 1 and 1 in stat.dat. Different numbers on the two sides let the box's
        // text show which count is which.
        killed.players.front().tours.push_back(
            Tour_{"Drugi",
                  EncodeDate(2024, 4, 6).value(),
                  0,
                  {Game_{.opponent = "Nowy", .round = 1, .score = 3, .opponentScore = 1}}});
        // A fatal assertion leaves this helper, not the test that called it; the test would then
        // go on without a recovery file and fail at its own checks.
        ASSERT_EQ(KeepRecovery(killed, dates), RecoveryKept::written);
    }
};

// Follows one recovery file through its life: it appears after a change, is written again after
// the next one, and goes at the save.
TEST_F(RecoveryWindowTest, ATypedChangeIsKeptSoonAndGoesWithTheSave) {
    OpenJan();
    AddTour("Nowy");
    // The wait keeps the event loop running, which the keeper's timer needs; a plain sleep would
    // never let it look.
    QTRY_VERIFY_WITH_TIMEOUT(RecoveryHoldsTheWindow(), kAppearsWithinMs);
    // Read once the recovery file is complete, so a keeper that wrote its changes into stat.dat as
    // well would be caught by the next check.
    const std::string saved = ReadBytes(start / "stat.dat");
    EXPECT_NE(saved, Shown()) << "stat.dat waits for the save";

    AddTour("Jeszcze jeden");
    // It follows the typing.
    QTRY_VERIFY_WITH_TIMEOUT(RecoveryHoldsTheWindow(), kAppearsWithinMs);

    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ExpectNoMessage();
    EXPECT_EQ(ReadBytes(start / "stat.dat"), Shown());
    EXPECT_FALSE(fs::exists(Recovery())) << "removed by the save itself, not a second later";
    // Long enough for more than two looks: a keeper that still took the saved records for unsaved
    // ones would have put the file back by then.
    QTest::qWait(kIdleMs);
    EXPECT_FALSE(fs::exists(Recovery()));
}

// Covers three ways of being idle: nothing typed since the load, nothing typed since the last
// write, and a click that leaves the records as they were.
TEST_F(RecoveryWindowTest, AnIdleWindowWritesNothing) {
    OpenJan();
    QTest::qWait(kIdleMs);
    EXPECT_FALSE(fs::exists(Recovery())) << "nothing typed";

    AddTour("Nowy");
    QTRY_VERIFY_WITH_TIMEOUT(RecoveryHoldsTheWindow(), kAppearsWithinMs);
    // The stamp is taken when the file already holds the window's records. Writing the same bytes
    // again would pass a comparison of contents, so the stamp is compared instead.
    const FileStamp kept = StampOf(Recovery());
    QTest::qWait(kIdleMs);
    EXPECT_EQ(StampOf(Recovery()), kept) << "not written again while nothing changes";
    // A step that changes nothing writes nothing either.
    form->tourPanel().TourList.setCurrentRow(0);
    // Clicked with no field edited since the row was selected, so the handler runs but the records
    // stay equal to those already kept.
    form->tourPanel().TourModify.click();
    QTest::qWait(kIdleMs);
    EXPECT_EQ(StampOf(Recovery()), kept);
}

// The recovery file must go without any save once the records are back to what stat.dat holds. A
// keeper that merely noticed a change would write the file again instead of removing it.
TEST_F(RecoveryWindowTest, AChangeUndoneLeavesNothingToRecover) {
    OpenJan();
    AddTour("Nowy");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(Recovery()), kAppearsWithinMs);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    dialogs.answers = {MessageAnswer::yes};  // "Czy na pewno usunąć turniej…"
    // Row 0 is the tournament loaded from stat.dat, row 1 the one just added.
    form->tourPanel().TourList.setCurrentRow(1);
    form->tourPanel().TourDel.click();
    dialogs.messages.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(Recovery()), kAppearsWithinMs);
}

// Runs the same unsaved change through the three buttons of the closing question. The file's fate
// hangs on whether the window really closes, not on whether the changes were saved.
TEST_F(RecoveryWindowTest, EveryCloseThatGoesAheadRemovesItAndACancelledOneKeepsIt) {
    const struct {
        const char* name;
        int choice;  // in "Zmiany nie zostały zapisane."
        // Decides both expectations: what close() returns, and whether the recovery file is gone
        // afterwards.
        bool closes;
    } cases[] = {
        {"Anuluj", 2, false},
        {"Zakończ bez zapisywania", 1, true},
        {"Zapisz i zakończ", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // After "Anuluj" the window of the case before is still open with its unsaved change. It
        // has to go before stat.dat is written anew, or two windows would work on one folder.
        form.reset();
        OpenJan();
        AddTour("Nowy");
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(Recovery()), kAppearsWithinMs);
        dialogs.choices = {c.choice};
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(dialogs.choiceBoxes.back().text, "Zmiany nie zostały zapisane.");
        EXPECT_EQ(fs::exists(Recovery()), !c.closes);
        dialogs.messages.clear();
    }
}

// A save may come before the keeper's next look; a kill between the save's rename and the
// removal must then leave a file equal to stat.dat (removed at the next start), not an older one.
TEST_F(RecoveryWindowTest, RightBeforeASaveTheFileHoldsWhatTheSaveWrites) {
    WriteDatabase(kJan);
    State state = LoadStartState(start, dates);
    std::uint64_t changes = 0;
    // Stays true for the whole test, so the timed looks pass without writing and BeforeSave() is
    // left as the one call that can prepare the recovery file.
    bool busy = true;
    // The two lambdas read the locals by reference, so both locals are declared before the keeper
    // and outlive it.
    RecoveryKeeper keeper(
        state, dates, [&] { return changes; }, [&] { return busy; });
    state.players.front().tours.push_back(Tour_{"Nowy", EncodeDate(2024, 4, 6).value(), 0, {}});
    // The state is changed here without a window, so the count has to be raised by hand to tell
    // the keeper that something is new.
    ++changes;
    QTest::qWait(kIdleMs);
    EXPECT_FALSE(fs::exists(Recovery())) << "nothing looked at while the window is busy";

    // The save gives its new file the recovery file's name before its rename: killed right
    // after the rename, the program leaves a recovery file equal to stat.dat.
    const fs::path alsoAs = keeper.BeforeSave();
    EXPECT_EQ(alsoAs, Recovery());
    // The path from BeforeSave() is handed on to the save; without it the save would know nothing
    // of the second name its new file must get.
    SaveDatabase(state, dates, TestNow(), alsoAs);
    EXPECT_EQ(ReadBytes(Recovery()), FormatDatabase(state.players, dates, state.databaseDates));
    EXPECT_EQ(ReadBytes(Recovery()), ReadBytes(start / "stat.dat"));
    // Has to come after the byte comparisons, because finding a file equal to stat.dat also
    // removes it. The state is loaded afresh, as the next start would do.
    EXPECT_FALSE(FindRecovery(LoadStartState(start, dates), dates).has_value());
    EXPECT_FALSE(fs::exists(Recovery())) << "equal to stat.dat: removed when found";
}

// Plays a whole next start: the offer, the window opened on the restored records, a cancelled
// close and the save. Up to the save stat.dat must keep its old bytes, and the recovery file must
// outlast every step before it.
TEST_F(RecoveryWindowTest, TheNextStartOffersTheChangesBackAndStatDatWaitsForTheSave) {
    LeaveRecoveryOfTwoTournaments();
    const std::string kept = ReadBytes(Recovery());
    const std::string before = ReadBytes(start / "stat.dat");
    State state = LoadStartState(start, dates);
    // No choice is queued, so the box is answered with its default button, "Przywróć zmiany". The
    // call returns true and leaves the recovered records in the state.
    ASSERT_TRUE(OfferRecovery(dialogs, state, dates, TestNow()));  // Enter
    ASSERT_EQ(dialogs.choiceBoxes.size(), 1u);
    const ChoiceBox& box = dialogs.choiceBoxes.front();
    // The start and the end of the text are compared, and what follows "Niezapisane zmiany z " is
    // left open.
    EXPECT_TRUE(box.text.startsWith(
        "Poprzednio program zakończył się, zanim zapisano zmiany. Niezapisane zmiany z "))
        << box.text.toStdString();
    EXPECT_TRUE(
        box.text.endsWith("(gracze: 1, turnieje: 2, partie: 2; w stat.dat: gracze: 1, "
                          "turnieje: 1, partie: 1) można przywrócić."))
        << box.text.toStdString();
    EXPECT_EQ(box.buttons, QStringList({"Przywróć zmiany", "Odrzuć zmiany"}));
    EXPECT_EQ(box.defaultButton, 0);
    dialogs.messages.clear();

    // The recovered records are moved into the window, so the local state must not be used after
    // this line.
    form = std::make_unique<TForm1>(dialogs, dates, std::move(state), &TestToday, &TestNow);
    // Called before the window is shown. From here on the records count as unsaved although nobody
    // typed in this window, which the kept file and the closing question confirm.
    form->TakeRecoveredChanges();
    form->show();
    EXPECT_EQ(Shown(), kept);
    EXPECT_EQ(ReadBytes(start / "stat.dat"), before);
    QTest::qWait(kIdleMs);
    EXPECT_EQ(ReadBytes(Recovery()), kept) << "still unsaved, still kept";

    dialogs.choices = {2};  // "Anuluj": closing asks
    EXPECT_FALSE(form->close());
    EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");

    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ExpectNoMessage();
    EXPECT_EQ(ReadBytes(start / "stat.dat"), kept);
    EXPECT_FALSE(fs::exists(Recovery()));
    // A single copy is expected: the restore itself makes none, and the save puts the replaced
    // stat.dat aside.
    const std::vector<DatabaseCopy> copies = ListCopies(start, dates);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies.front().path), before) << "the replaced stat.dat, as any save";
}

// Refusing the offer takes the recovery file away but not its contents. The one copy must hold the
// refused records, while stat.dat and the loaded state stay as they were.
TEST_F(RecoveryWindowTest, DroppedChangesAreKeptInKopie) {
    LeaveRecoveryOfTwoTournaments();
    const std::string kept = ReadBytes(Recovery());
    const std::string before = ReadBytes(start / "stat.dat");
    State state = LoadStartState(start, dates);
    dialogs.choices = {1};  // "Odrzuć zmiany"
    EXPECT_FALSE(OfferRecovery(dialogs, state, dates, TestNow()));
    EXPECT_EQ(FormatDatabase(state.players, dates, state.databaseDates), before);
    EXPECT_FALSE(fs::exists(Recovery()));
    EXPECT_EQ(ReadBytes(start / "stat.dat"), before);
    const std::vector<DatabaseCopy> copies = ListCopies(start, dates);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies.front().path), kept);
}

// The recovery file cannot be read, so there is nothing to restore; the user gets a message
// instead of the offer, and the bytes are moved out of the way of the next change.
TEST_F(RecoveryWindowTest, ADamagedFileIsToldAndKeptAsACopyThatNoNewChangeOverwrites) {
    WriteDatabase(kJan);
    // Breaks off right after the tournament's first line, where a complete file goes on with the
    // date. It is written as raw bytes so that the copy can be compared exactly.
    const std::string damaged = "Jan Kowalski\r\njan\r\n1 1 Open\r\n";
    WriteBytes(Recovery(), damaged);
    State state = LoadStartState(start, dates);
    EXPECT_FALSE(OfferRecovery(dialogs, state, dates, TestNow()));
    const ShownMessage message = TakeMessage();
    EXPECT_TRUE(message.text.startsWith("Niezapisanych zmian z pliku "));
    EXPECT_TRUE(message.text.contains(kRecoveryFileName));
    EXPECT_TRUE(message.text.contains("zachowano w folderze kopie")) << message.text.toStdString();
    EXPECT_FALSE(fs::exists(Recovery()));
    const std::vector<DatabaseCopy> copies = ListCopies(start, dates);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies.front().path), damaged);
    // The copy is listed even though its records cannot be read; a list that left it out would
    // hide the user's only trace of the work.
    EXPECT_FALSE(copies.front().readable);

    // Where kopie cannot be made the file stays, and the message says how to keep it.
    WriteBytes(Recovery(), damaged);
    // A plain file under the folder's name makes creating the folder fail whatever rights the test
    // runs with.
    fs::remove_all(start / "kopie");
    WriteBytes(start / "kopie", "plik, nie folder");
    EXPECT_FALSE(OfferRecovery(dialogs, state, dates, TestNow()));
    EXPECT_TRUE(TakeMessage().text.contains("przenieś go w inne miejsce"));
    EXPECT_EQ(ReadBytes(Recovery()), damaged);
}

// Changing the folder inside a running window has to do what a close and a new start would do:
// settle the unsaved changes of the first folder, then offer the recovery file of the second.
TEST_F(RecoveryWindowTest, AnotherFolderTakesItsOwnRecoveryAndTheDroppedChangesGo) {
    const fs::path other = start / "inny folder";
    fs::create_directories(other);
    OpenJan();
    // The window owns the lock from here on, as it does after a normal start.
    form->HoldLock(std::make_unique<DatabaseLock>(DatabasePath(start)));
    AddTour("Nowy");
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(Recovery()), kAppearsWithinMs);
    // Leads back to the main panel, where the button for the data folder is.
    form->tourPanel().TourReturn.click();
    State left;
    left.startDirectory = other;
    left.players.push_back(
        Player_{"Ewa", "ewa", {Tour_{"T", EncodeDate(2024, 1, 2).value(), 0, {}}}});
    // The file goes into the state's own startDirectory, here the second folder. That folder gets
    // no stat.dat, so Ewa can reach the window from the recovery file alone.
    ASSERT_EQ(KeepRecovery(left, dates), RecoveryKept::written);

    // Taken in the order the boxes appear, so the question about the unsaved changes has to come
    // before the offer.
    dialogs.choices = {1, 0};  // "Nie zapisuj", then "Przywróć zmiany"
    dialogs.folders = {QString::fromStdString(PathText(other))};
    form->mainPanel().DataFolder.click();
    EXPECT_EQ(form->state().startDirectory, other);
    // Recovery() is built from the test's start directory, not from the window's present one, so
    // it still names the file in the first folder.
    EXPECT_FALSE(fs::exists(Recovery())) << "the changes dropped in the first folder";
    ASSERT_EQ(dialogs.choiceBoxes.size(), 2u);
    EXPECT_TRUE(dialogs.choiceBoxes.back().text.startsWith("Poprzednio program zakończył się"));
    ASSERT_EQ(form->state().players.size(), 1u);
    EXPECT_EQ(form->state().players.front().name, "Ewa");
    dialogs.messages.clear();
    dialogs.choices = {2};  // "Anuluj": the recovered records are unsaved changes
    EXPECT_FALSE(form->close());
    dialogs.messages.clear();
}

}  // namespace
}  // namespace rach::testing
