// The real window under offscreen Qt, started as the program starts (its folder's lock, the
// recovery question answered by Enter), typing the season of typist_plan.h by key events into
// its boxes and pressing Ctrl+S every few games. It tells its progress on standard output, one
// line a step, so a test that kills it knows what was typed and what was saved:
//     ready | game N | saving N | saved N | paused N
// and then waits to be killed.
//     recovery_typist START_DIR SETTINGS_DIR GAMES SAVE_EVERY PACE_MS

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/dialogs.h"
#include "app/start_up.h"
#include "app/tform1.h"
#include "platform/path_text.h"
#include "typist_plan.h"

namespace rach::testing::typist {
namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Enter everywhere: every question's default answer, no file chosen.
class EnterDialogs : public Dialogs {
public:
    using Dialogs::Message;
    MessageAnswer Message(const QString& text, const QString&, MessageButtons,
                          MessageAnswer defaultAnswer) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return defaultAnswer;
    }
    int Choose(const ChoiceBox& box) override {
        std::fprintf(stderr, "choice: %s\n", box.text.toUtf8().constData());
        return box.defaultButton;
    }
    void OpenInBrowser(const QString&) override {}
    std::optional<QString> OpenFile(const OpenFileOptions&) override { return std::nullopt; }
    std::optional<TourAnswer> AskTour(const TourQuestion&) override { return std::nullopt; }
    void ErrorBox(const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    }
    std::optional<QString> ChooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    void OpenFolder(const QString&) override {}
    std::optional<int> ChooseFromList(const QString&, const QString&, const QStringList&) override {
        return std::nullopt;
    }
};

void TypeInto(QLineEdit& box, const QString& text) {
    box.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
}

[[noreturn]] void GiveUp(const std::string& why) {
    std::fprintf(stderr, "typist: %s\n", why.c_str());
    std::exit(3);
}

void Type(TForm1& form, int games, int saveEvery, int paceMs) {
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    QTest::keyClicks(&form.mainPanel().PlayerCB, QString::fromUtf8(kPlayer));
    TypeInto(form.mainPanel().Directory, QString::fromUtf8(kDirectory));
    QTest::keyClick(&form.mainPanel().Directory, Qt::Key_Return);
    if (!form.tourPanel().isVisible()) GiveUp("no tournament panel");
    Say("ready");
    for (int index = 0; index < games; ++index) {
        const PlannedGame game = Planned(index);
        if (game.round == 1) {
            if (form.gamesPanel().isVisible())
                QTest::keyClick(&form.gamesPanel().PlayerRank, Qt::Key_Return);
            TypeInto(form.tourPanel().TourName, QString::fromStdString(TourName(game.tour)));
            QTest::keyClick(&form.tourPanel().TourName, Qt::Key_Return);
            form.tourPanel().TourGames.click();
            if (!form.gamesPanel().isVisible()) GiveUp("no game panel");
            TypeInto(form.gamesPanel().PlayerRank, QString::fromUtf8(kPlayerRank));
        }
        const int before = form.gamesPanel().GamesList.count();
        TypeInto(form.gamesPanel().Round, QString::number(game.round));
        TypeInto(form.gamesPanel().PlayerScore, QString::number(game.score));
        TypeInto(form.gamesPanel().OppScore, QString::number(game.opponentScore));
        TypeInto(form.gamesPanel().Opponent, QString::fromStdString(game.opponent));
        TypeInto(form.gamesPanel().Rank, QString::number(game.rank));
        QTest::keyClick(&form.gamesPanel().Rank, Qt::Key_Return);
        if (form.gamesPanel().GamesList.count() != before + 1) GiveUp("game not added");
        Say("game " + std::to_string(index + 1));
        if ((index + 1) % saveEvery == 0) {
            Say("saving " + std::to_string(index + 1));
            QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
            Say("saved " + std::to_string(index + 1));
        }
        QTest::qWait(paceMs);
    }
    Say("paused " + std::to_string(games));
}

}  // namespace
}  // namespace rach::testing::typist

int main(int argc, char* argv[]) {
    using namespace rach;
    if (argc != 6) {
        std::fprintf(stderr, "recovery_typist START_DIR SETTINGS_DIR GAMES SAVE_EVERY PACE_MS\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(argv[2]));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    const int games = std::atoi(argv[3]);
    const int saveEvery = std::atoi(argv[4]);
    const int paceMs = std::atoi(argv[5]);

    testing::typist::EnterDialogs dialogs;
    StartInputs inputs;
    inputs.argument = PathFromUtf8(argv[1]);
    inputs.currentDirectory = inputs.argument->parent_path();
    inputs.programFolder = PathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    // The start's own work runs an event loop before the window is there: wait for it.
    QTimer lookForWindow;
    QObject::connect(&lookForWindow, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TForm1*>(widget);
            if (form == nullptr || !form->isVisible()) continue;
            lookForWindow.stop();
            testing::typist::Type(*form, games, saveEvery, paceMs);
            return;
        }
    });
    lookForWindow.start(20);
    return RunMainWindow(dialogs, inputs);
}
