#pragma once
// GamesPanel: the games of one tournament and the player's rating at it. Controls and handlers
// carry the names of the form design.

#include <memory>
#include <optional>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "app/eliding_label.h"
#include "app/panel_host.h"
#include "model/records.h"

namespace rach {

class GamesPanel : public QFrame {
public:
    GamesPanel(PanelHost& host, QWidget& window);
    ~GamesPanel() override;

    // The games of the tournament, the rating in its box, the caret in the first box.
    void Open(Tour_& tour);
    // The tournament shown; nothing once it was removed.
    Tour_* tour() const { return tour_; }
    void Forget(const Tour_* tour) {
        if (tour == nullptr || tour == tour_) tour_ = nullptr;
    }

    void GamesOKClick();
    void GameAddClick();
    void GameDelClick();
    void GamesListClick();
    void GameModifyClick();
    void RefreshGamesList();
    void GamesLoadClick();

    // The rating box taken into the tournament as OK takes it; a refused value is told.
    bool TakePlayerRank();
    // Whether the panel shows a rating other than the tournament's.
    bool RankBoxDiffers() const;
    // The buttons that act on a selected game are enabled only while there is one.
    void UpdateSelectionButtons();

    // Members in parent-before-child order: they are destroyed children first.
    ElidingLabel GamesTour;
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets laid out top to bottom and left to right; Tab follows that order.
    void Build();
    void Connect();
    void Run(void (GamesPanel::*handler)()) {
        host_.RunGuarded([this, handler] { (this->*handler)(); });
    }

    bool AnyGameBoxEmpty() const;
    // " w polu „…”." naming a game box for a refusal; empty for a box without a number.
    QString GameBoxNamed(const QLineEdit* box) const;
    // The first game box (in the order on screen) that is empty or holds a wrong number.
    QLineEdit* FirstWrongGameBox();
    void ClearGameBoxes();
    std::optional<Game_> GameFromBoxes();
    // The tournament's rating as the box shows it ("" when there is none).
    QString StoredRankText() const;
    void ShowGameInBoxes(const Game_& game);

    PanelHost& host_;
    Tour_* tour_ = nullptr;
    std::unique_ptr<QShortcut> returnShortcut_;

    // Declared after the widgets they are set on: a layout is destroyed first and leaves its
    // widget without one.
    QGridLayout gamesPanelLayout_;
    QGridLayout panel2Layout_;
    QHBoxLayout gameButtonsLayout_;
};

}  // namespace rach
