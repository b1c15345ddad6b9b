// The window's actions on a large database, driven with QTest on the display it is given (an X
// server: bench/run starts Xvfb, so every action is painted; offscreen without one): 10,000
// players with 100 games each (1,000,000 games) and one player with 25,000 tournaments. Each
// action is a handler as a click or a key runs it, after a Ctrl+S (so every click also asks
// whether anything is unsaved), and ends when its result is painted. Targets: the start (the
// load of stat.dat and the window painted) within 150 ms; every other action, Ctrl+S after a
// change and the player list of 50,000 names included, within 100 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "app/dialogs.h"
#include "app/start_up.h"
#include "app/tform1.h"
#include "app/widget_text.h"
#include "floors.h"
#include "ratio_reporter.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach::bench {
namespace {

constexpr int kPlayers = 10'000;
constexpr int kListPlayers = 50'000;
constexpr int kBigTours = 25'000;
const QString kBigName = QStringLiteral("Zenon Wielki");

// Every question answered Tak, no file chosen.
class YesDialogs : public Dialogs {
public:
    using Dialogs::Message;
    MessageAnswer Message(const QString&, const QString&, MessageButtons buttons,
                          MessageAnswer) override {
        return buttons == MessageButtons::ok ? MessageAnswer::ok : MessageAnswer::yes;
    }
    int Choose(const ChoiceBox& box) override { return box.defaultButton; }
    void OpenInBrowser(const QString&) override {}
    std::optional<QString> OpenFile(const OpenFileOptions&) override { return std::nullopt; }
    std::optional<TourAnswer> AskTour(const TourQuestion&) override { return std::nullopt; }
    std::optional<QString> ChooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    void OpenFolder(const QString&) override {}
    std::optional<int> ChooseFromList(const QString&, const QString&, const QStringList&) override {
        return std::nullopt;
    }
    void ErrorBox(const QString& text) override {
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
    }
};

struct Fixture {
    rach::testing::ScratchDirectory directory{"bench-window"};
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    State state;
    YesDialogs dialogs;
    std::unique_ptr<TForm1> form;

    Fixture() {
        state.startDirectory = directory.path();
        state.players = rach::testing::MakePlayers({.players = kPlayers,
                                                    .toursPerPlayer = 10,
                                                    .gamesPerTour = 10,
                                                    .opponentPool = 5000,
                                                    .seed = 7});
        Players big = rach::testing::MakePlayers(
            {.players = 1, .toursPerPlayer = kBigTours, .gamesPerTour = 1, .seed = 3});
        big.front().name = *FromWidgetText(kBigName);
        big.front().directory = "wielki";
        state.players.splice(state.players.end(), big);
        form = NewWindow(state);
        form->SaveClick();
        // Keys reach the active window only.
        QTest::qWaitForWindowExposed(form.get());
        form->activateWindow();
        QTest::qWaitForWindowActive(form.get());
    }

    // The program hands the loaded records to the window; the copy is made by the caller.
    std::unique_ptr<TForm1> NewWindow(State records) const {
        auto window = std::make_unique<TForm1>(
            dialogs_(), dates, std::move(records), [] { return rach::testing::TestToday(); },
            [] { return rach::testing::TestNow(); });
        window->show();
        return window;
    }
    // NewWindow is const, yet the window wants a mutable Dialogs&. The cast is legal because the
    // only Fixture is the non-const static in Data().
    Dialogs& dialogs_() const { return const_cast<YesDialogs&>(dialogs); }

    // MainPanel -> TourPanel of the player of that name.
    void OpenPlayer(const QString& name, const QString& folder) {
        form->mainPanel().PlayerCB.setEditText(name);
        form->mainPanel().Directory.setText(folder);
        form->mainPanel().MakeStats.click();
    }
    void BackToMain() { form->tourPanel().TourReturn.click(); }
    void ClickTour(int row) {
        QListWidget& list = form->tourPanel().TourList;
        list.scrollToItem(list.item(row));
        const QRect place = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    }
};

// Built on the first call, which main makes once the QApplication exists (widgets need one) and
// before the benchmarks run, so that no figure includes it.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// What the action changed, painted: the window's events handled, its repaint done.
void Painted(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

// The program's start after the folder is settled: stat.dat loaded, the window made, shown and
// painted.
void StartWindow(benchmark::State& s) {
    for (auto _ : s) {
        State records = LoadStartState(Data().directory.text(), Data().dates);
        std::unique_ptr<TForm1> window = Data().NewWindow(std::move(records));
        QTest::qWaitForWindowExposed(window.get());
        Painted(*window);
        s.PauseTiming();
        window.reset();
        QApplication::processEvents();
        s.ResumeTiming();
    }
}

// The player box's list opened on 50,000 names, the first time in a window (the list's rows laid
// out), the first ones painted.
void OpenPlayerList(benchmark::State& s) {
    static const State many = [] {
        State records;
        records.startDirectory = Data().directory.text() + "/lista";
        records.players = rach::testing::MakePlayers(
            {.players = kListPlayers, .toursPerPlayer = 1, .gamesPerTour = 1, .seed = 11});
        return records;
    }();
    for (auto _ : s) {
        s.PauseTiming();
        std::unique_ptr<TForm1> window = Data().NewWindow(many);
        QTest::qWaitForWindowExposed(window.get());
        QComboBox& box = window->mainPanel().PlayerCB;
        s.ResumeTiming();
        box.showPopup();
        Painted(*box.view()->window());
        s.PauseTiming();
        if (!box.view()->isVisible()) s.SkipWithError("the list did not open");
        box.hidePopup();
        window.reset();
        QApplication::processEvents();
        s.ResumeTiming();
    }
}

void OpenSmallPlayer(benchmark::State& s) {
    for (auto _ : s) {
        Data().OpenPlayer(Data().form->mainPanel().PlayerCB.itemText(1), QStringLiteral("gracz1"));
        s.PauseTiming();
        Data().BackToMain();
        s.ResumeTiming();
    }
}

void OpenBigPlayer(benchmark::State& s) {
    for (auto _ : s) {
        Data().OpenPlayer(kBigName, QStringLiteral("wielki"));
        s.PauseTiming();
        Data().BackToMain();
        s.ResumeTiming();
    }
}

// The actions on the big player's 25,000 tournaments.
struct OnBigPlayer {
    // Opens the player before the timed loop begins and goes back when the benchmark function
    // returns. Repetitions run in random order, so each benchmark has to leave the main panel
    // showing for whichever comes next.
    OnBigPlayer() { Data().OpenPlayer(kBigName, QStringLiteral("wielki")); }
    ~OnBigPlayer() { Data().BackToMain(); }
};

void ClickTournament(benchmark::State& s) {
    OnBigPlayer open;
    int row = 0;
    // 7919 shares no factor with 25,000, so no row repeats until all have been clicked, and each
    // click lands far from the last: 7919, 15838, 23757, then 31676 % 25000 = 6676.
    for (auto _ : s) Data().ClickTour(row = (row + 7919) % kBigTours);
}

void AddTournament(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    for (auto _ : s) {
        form.tourPanel().TourName.setText(QStringLiteral("Nowy turniej"));
        form.tourPanel().TourAdd.click();
        s.PauseTiming();
        form.tourPanel().TourDel.click();  // the added one is selected
        s.ResumeTiming();
    }
}

void DeleteTournament(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    for (auto _ : s) {
        s.PauseTiming();
        form.tourPanel().TourName.setText(QStringLiteral("Do usunięcia"));
        form.tourPanel().TourAdd.click();
        s.ResumeTiming();
        form.tourPanel().TourDel.click();
    }
}

void ModifyTournament(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    int round = 0;
    for (auto _ : s) {
        s.PauseTiming();
        Data().ClickTour(12'345);
        form.tourPanel().TourName.setText(QStringLiteral("Zmieniony %1").arg(++round));
        s.ResumeTiming();
        form.tourPanel().TourModify.click();
    }
}

void OpenGamesAndBack(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    for (auto _ : s) {
        Data().ClickTour(20'000);
        form.tourPanel().TourGames.click();
        form.gamesPanel().GamesOK.click();
    }
}

// Ctrl+S with nothing changed since the last save: answered from the count of changes and
// stat.dat's version the last save found, nothing formatted or written (the first after a save
// that wrote the file compares the records with it, and remembers the version).
void SaveUnchanged(benchmark::State& s) {
    TForm1& form = *Data().form;
    form.SaveClick();  // what the actions before changed
    for (auto _ : s) form.SaveClick();
}

// Ctrl+S pressed after one tournament added to the big player: the recovery file brought up
// to date, the save (compared, copied, written, synced, its copy kept in kopie/), the state
// settled and the title saying so painted.
void SaveAfterAChange(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    form.SaveClick();
    int added = 0;
    for (auto _ : s) {
        s.PauseTiming();
        form.tourPanel().TourName.setText(QStringLiteral("Dopisany %1").arg(++added));
        form.tourPanel().TourAdd.click();
        // A key reaches only the active window: a window made by another action (StartWindow's)
        // may have taken the activation, and a shortcut sent to an inactive window does nothing.
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form) || !QApplication::focusWidget()) {
            s.SkipWithError("the window could not be made active to take Ctrl+S");
            break;
        }
        s.ResumeTiming();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        Painted(form);
        if (!form.windowTitle().endsWith(QStringLiteral(" – zapisano stat.dat"))) {
            s.SkipWithError("Ctrl+S saved nothing");
            break;
        }
    }
}

// Closing after a tournament added and deleted again: the one compare with stat.dat and the
// digest against the last generation's, both finding nothing to ask.
void CloseAfterAChangeUndone(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    form.SaveClick();
    for (auto _ : s) {
        s.PauseTiming();
        form.tourPanel().TourName.setText(QStringLiteral("Cofnięty"));
        form.tourPanel().TourAdd.click();
        form.tourPanel().TourDel.click();
        s.ResumeTiming();
        const bool closed = form.close();
        s.PauseTiming();
        if (!closed) {
            s.SkipWithError("closing asked");
            break;
        }
        form.show();
        s.ResumeTiming();
    }
}

constexpr auto kUnit = benchmark::kMillisecond;
BENCHMARK(StartWindow)->Unit(kUnit)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(OpenPlayerList)->Unit(kUnit)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(OpenSmallPlayer)->Unit(kUnit)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(OpenBigPlayer)->Unit(kUnit)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(ClickTournament)->Unit(kUnit)->UseRealTime()->Iterations(10)->Repetitions(5);
BENCHMARK(AddTournament)->Unit(kUnit)->UseRealTime()->Iterations(5)->Repetitions(5);
BENCHMARK(DeleteTournament)->Unit(kUnit)->UseRealTime()->Iterations(5)->Repetitions(5);
BENCHMARK(ModifyTournament)->Unit(kUnit)->UseRealTime()->Iterations(5)->Repetitions(5);
BENCHMARK(OpenGamesAndBack)->Unit(kUnit)->UseRealTime()->Iterations(5)->Repetitions(5);
BENCHMARK(SaveUnchanged)->Unit(kUnit)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(CloseAfterAChangeUndone)->Unit(kUnit)->UseRealTime()->Iterations(3)->Repetitions(5);
BENCHMARK(SaveAfterAChange)->Unit(kUnit)->UseRealTime()->Iterations(3)->Repetitions(5);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeInterleaved(argc, argv);
    Data();
    std::printf("window: %d players, 1,000,000 games and one player with %d tournaments, on %s\n",
                kPlayers + 1, kBigTours, qPrintable(QApplication::platformName()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = reporter.PrintWithin("StartWindow", 0.150);
    for (const char* action :
         {"OpenPlayerList", "OpenSmallPlayer", "OpenBigPlayer", "ClickTournament", "AddTournament",
          "DeleteTournament", "ModifyTournament", "OpenGamesAndBack", "SaveUnchanged",
          "CloseAfterAChangeUndone", "SaveAfterAChange"})
        ok = reporter.PrintWithin(action, 0.100) && ok;
    benchmark::Shutdown();
    Data().form.reset();  // while the application object still exists
    return ok ? 0 : 1;
}
