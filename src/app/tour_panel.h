#pragma once
// TourPanel: the tournaments of the chosen player. Controls and handlers carry the names of the
// form design.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "app/date_box.h"
#include "app/panel_host.h"
#include "model/records.h"

namespace rach {

class GamesPanel;

class TourPanel : public QFrame {
public:
    // games: the panel the selected tournament's games open in.
    TourPanel(PanelHost& host, QWidget& window, GamesPanel& games);
    ~TourPanel() override;

    // The player's tournaments, an empty name and today's date.
    void Open(const Player_& player);
    // The heading follows a player renamed on MainPanel.
    void ShowPlayerName(const Player_& player);

    void RefreshTourList();
    void TourAddClick();
    void TourDelClick();
    void TourListClick();
    void TourModifyClick();
    void TourGamesClick();
    // Back to MainPanel; the edits stay in memory (Escape, "Wstecz").
    void TourReturnClick();
    // The buttons that act on a selected tournament are enabled only while there is one.
    void UpdateSelectionButtons();

    // Members in parent-before-child order: they are destroyed children first.
    QLabel TourPlayer;
    QFrame Panel1;
    QLabel Label8;
    QListWidget TourList;
    QLabel Label1;
    QLineEdit TourName;
    QLabel Data;
    DateBox TourDate;
    QWidget TourButtons;
    QPushButton TourAdd;
    QPushButton TourDel;
    QPushButton TourModify;
    QPushButton TourGames;
    QPushButton TourBack;
    QPushButton Publish;  // "Opublikuj" (publish_dialog.h)
    QPushButton TourReturn;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Connect();
    void Run(void (TourPanel::*handler)()) {
        host_.RunGuarded([this, handler] { (this->*handler)(); });
    }
    // A typed tournament date that could not be read is refused, the cursor back in the box.
    bool TourDateRefused();
    // The typed name in Windows-1250, with a date that reads; nothing when either is refused.
    std::optional<std::string> TypedTourName();
    // The tournament list's line of the tournament at position, put in at that row.
    void InsertTourRow(std::size_t position);
    Player_& player() { return *host_.CurrentPlayer(); }

    PanelHost& host_;
    GamesPanel& games_;
    std::unique_ptr<QShortcut> returnShortcut_;

    // Declared after the widgets they are set on: a layout is destroyed first and leaves its
    // widget without one.
    QGridLayout tourPanelLayout_;
    QGridLayout panel1Layout_;
    QHBoxLayout tourButtonsLayout_;
};

}  // namespace rach
