#pragma once
// The one window: MainPanel (player and site directory), TourPanel (the player's tournaments)
// and GamesPanel (the games of one tournament), one of them visible at a time. Controls and
// handlers carry the names of the form design.

#include <functional>
#include <optional>
#include <string>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "app/dialogs.h"
#include "base/date_time.h"
#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window over a loaded state (its players, its start directory); today gives the
    // date of the day whenever the window needs it.
    TForm1(Dialogs& dialogs, const RegionalDates& dates, State state,
           std::function<DateTime()> today);

    State& state() { return state_; }
    const State& state() const { return state_; }

    // MainPanel, the tournament list, the generation flow and closing.
    void PlayerCBChange();
    void MakeStatsClick();
    void ExitClick();
    void RefreshTourList();
    void TourBackClick();

    // Tournament editing.
    void TourAddClick();
    void TourDelClick();
    void TourListClick();
    void TourModifyClick();

    // Game editing and the import.
    void TourGamesClick();
    void GamesOKClick();
    void GameAddClick();
    void GameDelClick();
    void GamesListClick();
    void GameModifyClick();
    void RefreshGamesList();
    void GamesLoadClick();

    // Members in parent-before-child order: they are destroyed children first.
    QFrame MainPanel;
    QFrame TourPanel;
    QFrame GamesPanel;

    QLabel Label9;
    QLabel Label10;
    QComboBox PlayerCB;
    QLabel Label11;
    QLineEdit Directory;
    QPushButton MakeStats;
    QPushButton Exit;

    QLabel TourPlayer;
    QFrame Panel1;
    QLabel Label8;
    QListWidget TourList;
    QLabel Label1;
    QLineEdit TourName;
    QLabel Data;
    QDateEdit TourDate;
    QWidget TourButtons;
    QPushButton TourAdd;
    QPushButton TourDel;
    QPushButton TourModify;
    QPushButton TourGames;
    QPushButton TourBack;

    QLabel GamesTour;
    QLabel GamesPlayer;
    QPushButton GamesOK;
    QLabel Label7;
    QLineEdit PlayerRank;
    QFrame Panel2;
    QLabel Runda;
    QLineEdit Round;
    QLabel Label4;
    QLabel Label5;
    QLineEdit PlayerScore;
    QLabel Label6;
    QLineEdit OppScore;
    QLabel Label2;
    QLineEdit Opponent;
    QLabel Label3;
    QLineEdit Rank;
    QWidget GameButtons;
    QPushButton GameAdd;
    QPushButton GameDel;
    QPushButton GameModify;
    QPushButton GamesLoad;
    QListWidget GamesList;

    OpenFileOptions LoadDialog;

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void resizeEvent(QResizeEvent* event) override;

    // Runs a handler; an error that escapes it is shown in the error box and the program goes
    // on.
    void RunGuarded(const std::function<void()>& handler);

private:
    void BuildWindow();
    void BuildMainPanel();
    void BuildTourPanel();
    void BuildGamesPanel();
    void ConnectHandlers();
    void ConnectTourPanel();
    void ConnectGamesPanel();

    void Run(void (TForm1::*handler)()) {
        RunGuarded([this, handler] { (this->*handler)(); });
    }
    void Refuse(const QString& text);  // a "Błąd" message, OK only
    // The typed text in Windows-1250; refuses it with a "Błąd" message when it has no such form.
    std::optional<std::string> Typed(const QString& text);

    bool AnyGameBoxEmpty() const;
    void ClearGameBoxes();
    std::optional<Game_> GameFromBoxes();
    void ShowGameInBoxes(const Game_& game);

    Dialogs& dialogs_;
    RegionalDates dates_;
    State state_;
    std::function<DateTime()> today_;

    // Declared after the widgets they are set on: a layout is destroyed first and leaves its
    // widget without one.
    QGridLayout tourPanelLayout_;
    QGridLayout panel1Layout_;
    QHBoxLayout tourButtonsLayout_;
    QGridLayout gamesPanelLayout_;
    QGridLayout panel2Layout_;
    QHBoxLayout gameButtonsLayout_;
};

// The list box's selected line, -1 when none.
int SelectedRow(const QListWidget& list);
// Selects a line (-1: none) without running the list's click handler.
void SelectRowQuietly(QListWidget& list, int row);

}  // namespace rach
