#pragma once
// MainPanel: the player and the directory of its site, the players put right, the club's
// import and page, the data folder, help. Controls and handlers carry the names of the form
// design.

#include <memory>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/help_buttons.h"
#include "app/panel_host.h"
#include "model/records.h"
#include "site/site_folders.h"

namespace rach {

// Why the site at directory meets other's (how, not the same folder), for a refusal.
QString NestedSitesText(const QString& directory, const Player_& other, site::SitesMeet how);

class MainPanel : public QFrame {
public:
    MainPanel(PanelHost& host, QWidget& window);
    ~MainPanel() override;

    void PlayerCBChange();
    void MakeStatsClick();
    void ExitClick();
    // Putting players right: the player chosen in PlayerCB takes the boxes' name and directory,
    // or is deleted with its tournaments.
    void PlayerModifyClick();
    void PlayerDelClick();
    // One listing's tournament for every player whose section it holds.
    void ClubImportClick();

    // PlayerCB anew from the players, with no name chosen and nothing typed; the boxes empty.
    void ShowPlayers();
    // The boxes show the player (after its tournaments were edited).
    void ShowPlayer(const Player_& player);
    // "Wykresy i bilanse" for the site of the player last opened.
    bool extras() const { return extras_; }
    // The buttons that act on a chosen player are enabled only while there is one.
    void UpdateSelectionButtons();

    // Members in parent-before-child order: they are destroyed children first.
    QLabel Label9;
    QLabel Label10;
    QComboBox PlayerCB;
    QLabel Label11;
    QLineEdit Directory;
    QPushButton MakeStats;
    QPushButton Exit;
    QPushButton PlayerModify;
    QPushButton PlayerDel;
    QCheckBox ExtrasBox;     // "Wykresy i bilanse", remembered per player
    QPushButton ClubImport;  // "Wczytaj turniej dla wszystkich…"
    QCheckBox ClubPageBox;  // "Strona klubu", remembered per start directory (tform1_club_page.cpp)
    QPushButton DataFolder;      // "Folder danych…" (tform1_data_folder.cpp)
    QPushButton OpenDataFolder;  // "Otwórz folder"
    QPushButton RestoreVersion;  // "Przywróć wcześniejszą wersję…"
    // "Pomoc" and "O programie" at the foot of the panel; F1 on every panel.
    std::unique_ptr<HelpButtons> HelpRow;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets laid out top to bottom and left to right; Tab follows that order.
    void Build(QWidget& window);
    void SetAccessKeys();
    void Connect();
    void Run(void (MainPanel::*handler)()) {
        host_.RunGuarded([this, handler] { (this->*handler)(); });
    }
    // Every player's line in PlayerCB; a name that more players share shows their directory.
    void LabelPlayerEntries();
    // A directory typed for a player (except: the one being changed) that breaks a directory
    // rule or names another player's site folder is refused, the cursor in the box.
    bool DirectoryRefused(const std::string& directory, const Player_* except);
    // The box as remembered for the player of that name and directory (off when never set).
    void ShowRememberedExtras(const std::string& name, const std::string& directory);
    // Remembers the box for the player and keeps it for the generation.
    void RememberExtras(const Player_& player);

    PanelHost& host_;
    bool extras_ = false;           // the section for the current player's site
    bool extrasSetByUser_ = false;  // ExtrasBox clicked since it last showed a remembered choice

    // Declared after the widgets it is set on: a layout is destroyed first and leaves its
    // widget without one.
    QGridLayout layout_;
};

}  // namespace rach
