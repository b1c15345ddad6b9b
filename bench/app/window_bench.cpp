// The window's actions on a large database, driven with QTest under the offscreen platform:
// 10,000 players with 100 games each (1,000,000 games) and one player with 25,000 tournaments.
// Each action is a handler as a click runs it, after a Ctrl+S (so every click also asks whether
// anything is unsaved). Target: every action within 100 ms, a Ctrl+S that has nothing to write
// and the close check after a change undone included; saving and generating aside.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "app/dialogs.h"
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
        state.startDirectory = directory.text();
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
    }

    // The program hands the loaded records to the window; the copy is made by the caller.
    std::unique_ptr<TForm1> NewWindow(State records) const {
        auto window = std::make_unique<TForm1>(
            dialogs_(), dates, std::move(records), [] { return rach::testing::TestToday(); },
            [] { return rach::testing::TestNow(); });
        window->show();
        return window;
    }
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

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void StartWindow(benchmark::State& s) {
    for (auto _ : s) {
        // A start moves the loaded records into the window: their copy is not timed.
        s.PauseTiming();
        State records = Data().state;
        s.ResumeTiming();
        std::unique_ptr<TForm1> window = Data().NewWindow(std::move(records));
        QApplication::processEvents();
        s.PauseTiming();
        window.reset();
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
    OnBigPlayer() { Data().OpenPlayer(kBigName, QStringLiteral("wielki")); }
    ~OnBigPlayer() { Data().BackToMain(); }
};

void ClickTournament(benchmark::State& s) {
    OnBigPlayer open;
    int row = 0;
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

// Ctrl+S with nothing changed since the last save: the records compared with stat.dat as they
// are formatted, nothing written.
void SaveUnchanged(benchmark::State& s) {
    TForm1& form = *Data().form;
    form.SaveClick();  // what the actions before changed
    for (auto _ : s) form.SaveClick();
}

// Ctrl+S after one tournament added to the big player: the recovery file brought up to date,
// the save (compared, copied, written, synced, its copy kept in kopie/), the state settled.
void SaveAfterAChange(benchmark::State& s) {
    OnBigPlayer open;
    TForm1& form = *Data().form;
    form.SaveClick();
    int added = 0;
    for (auto _ : s) {
        s.PauseTiming();
        form.tourPanel().TourName.setText(QStringLiteral("Dopisany %1").arg(++added));
        form.tourPanel().TourAdd.click();
        s.ResumeTiming();
        form.SaveClick();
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeInterleaved(argc, argv);
    Data();
    std::printf("window: %d players, 1,000,000 games and one player with %d tournaments\n",
                kPlayers + 1, kBigTours);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    constexpr double kLimit = 0.100;
    bool ok = true;
    for (const char* action :
         {"StartWindow", "OpenSmallPlayer", "OpenBigPlayer", "ClickTournament", "AddTournament",
          "DeleteTournament", "ModifyTournament", "OpenGamesAndBack", "SaveUnchanged",
          "CloseAfterAChangeUndone", "SaveAfterAChange"})
        ok = reporter.PrintWithin(action, kLimit) && ok;
    benchmark::Shutdown();
    Data().form.reset();  // while the application object still exists
    return ok ? 0 : 1;
}
