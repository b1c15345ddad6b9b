#pragma once
// The one window: MainPanel (player and site directory), TourPanel (the player's tournaments)
// and GamesPanel (the games of one tournament), one of them visible at a time. Controls and
// handlers carry the names of the form design.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "app/date_box.h"
#include "app/dialogs.h"
#include "app/eliding_label.h"
#include "app/help_buttons.h"
#include "app/recovery_keeper.h"
#include "base/date_time.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/database_lock.h"
#include "platform/regional_dates.h"
#include "site/site_folders.h"
#include "site/site_state.h"

namespace rach {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window over a loaded state (its players, its start directory); today gives the
    // date of the day whenever the window needs it, now the moment of a save (its copy's name).
    TForm1(Dialogs& dialogs, const RegionalDates& dates, State state,
           std::function<DateTime()> today, std::function<LocalTime()> now);
    ~TForm1() override;

    State& state() { return state_; }
    const State& state() const { return state_; }

    // MainPanel, the tournament list, the generation flow and closing.
    void PlayerCBChange();
    void MakeStatsClick();
    void ExitClick();
    void RefreshTourList();
    void TourBackClick();
    // Saves stat.dat without generating (Ctrl+S).
    void SaveClick();
    // Back from TourPanel to MainPanel; the edits stay in memory (Escape, "Wstecz").
    void TourReturnClick();

    // Putting players right: the player chosen in PlayerCB takes the boxes' name and directory,
    // or is deleted with its tournaments.
    void PlayerModifyClick();
    void PlayerDelClick();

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
    // One listing's tournament for every player whose section it holds (tform1_club_import.cpp).
    void ClubImportClick();

    // The data folder (tform1_data_folder.cpp): the window holds its database's lock from the
    // start; "Folder danych…" moves to another folder, "Otwórz folder" shows it in the file
    // manager, "Przywróć wcześniejszą wersję…" puts a copy from kopie/ back.
    void HoldLock(std::unique_ptr<DatabaseLock> lock);
    void DataFolderClick();
    void OpenDataFolderClick();
    void RestoreVersionClick();
    // "Rachowniki — FOLDER", the folder shortened in the middle when long.
    QString BaseTitle() const;
    // The records came from the recovery file of a window that ended before saving them: they
    // are unsaved changes, so closing asks (app/recovery_offer.h).
    void TakeRecoveredChanges() {
        state_.siteGenerated = false;
        RecordsChanged();
    }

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
    QPushButton PlayerModify;
    QPushButton PlayerDel;
    QCheckBox ExtrasBox;     // "Wykresy i bilanse", remembered per player (tform1_extras.cpp)
    QPushButton ClubImport;  // "Wczytaj turniej dla wszystkich…"
    QCheckBox ClubPageBox;  // "Strona klubu", remembered per start directory (tform1_club_page.cpp)
    QPushButton DataFolder;      // "Folder danych…"
    QPushButton OpenDataFolder;  // "Otwórz folder"
    QPushButton RestoreVersion;  // "Przywróć wcześniejszą wersję…"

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

    OpenFileOptions LoadDialog;

    // "Pomoc" and "O programie" at the foot of the first panel; F1 on every panel.
    std::unique_ptr<HelpButtons> HelpRow;

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs a handler; an error that escapes it is shown in the error box and the program goes
    // on.
    void RunGuarded(const std::function<void()>& handler);

private:
    // Each panel's widgets, laid out top to bottom and left to right; Tab follows that order.
    void BuildWindow();
    void BuildMainPanel();
    void BuildTourPanel();
    void BuildGamesPanel();
    // What MainPanel's widgets do, apart from their layout.
    void ConnectExtrasBox();
    void ConnectClubImport();
    void ConnectClubPageBox();
    // With the box on, klub/index.html for every player with tournaments; a failure is told,
    // the player's site stays generated.
    void WriteClubPageIfChosen();
    void ConnectDataFolder();
    // Unsaved changes before the database is put aside: saved, dropped or kept by cancelling
    // (false); true when there are none.
    bool SettleChangesBefore(const QString& caption, const QString& action);
    // The window over another database (another folder's, or a restored one).
    void ShowDatabase(State state);
    // The box as remembered for the player of that name and directory (off when never set).
    void ShowRememberedExtras(const std::string& name, const std::string& directory);
    // Remembers the box for the player and keeps it for the generation.
    void RememberExtras(const Player_& player);
    // A directory typed for a player (except: the one being changed) that breaks a directory
    // rule or names another player's site folder is refused, the cursor in the box.
    bool DirectoryRefused(const std::string& directory, const Player_* except);
    // Why the site at directory meets other's (how, not the same folder), for a refusal.
    QString NestedSitesText(const QString& directory, const Player_& other,
                            site::SitesMeet how) const;
    // Whether the site may be generated when another player's site root is the same folder:
    // asked, default Nie. A site that meets another's otherwise is refused.
    bool SharedFolderAccepted(const Player_& player);
    // MainPanel's boxes show the current player (after its tournaments were edited).
    void ShowCurrentPlayer();
    void ConnectHandlers();
    void ConnectTourPanel();
    void ConnectGamesPanel();
    void ConnectPlayerEditing();
    void BuildKeyboard();
    void FitLook();
    void FitToScreen();
    // MainPanel's place and size in a window of that size: centred in proportion, as wide as
    // its layout needs and wider in a wide window.
    QRect MainPanelGeometry(const QSize& window) const;

    // The button that acts on a selection is enabled only while there is one.
    void UpdateSelectionButtons();
    // PlayerCB anew from the players, with no name chosen and nothing typed.
    void FillPlayerList();
    // Every player's line in PlayerCB; a name that more players share shows their directory.
    void LabelPlayerEntries();
    // The box opening a panel puts the cursor in.
    QWidget* FirstBoxOf(const QWidget* panel);
    // The "Informacja" box after a generation, with a way to open the site.
    void ShowSiteGenerated(const Player_& player);
    // Whether closing now would lose work: what a save would write differs from stat.dat (a
    // folder without the file and without records holds nothing to lose), or GamesPanel's rating
    // box from its tournament. Compared by content only once a step changed the records since
    // stat.dat was last known to hold them, and then once per count of changes.
    bool HasUnsavedChanges() const;
    // Whether the records differ from those of the last generation (or of the load), by
    // content: saved with Ctrl+S, but on no site yet.
    bool GenerationBehind() const;
    // stat.dat holds the records as they are now (loaded, or saved).
    void RecordsOnDisk();
    // The site was generated from the records as they are now (or they were just loaded).
    void RecordsGenerated();
    // 128 bits of the bytes a save would write.
    site::PageDigest::Value RecordsDigest() const;
    // The atomic save; a failure is a "Błąd" message and false. A save that did not take place
    // (refused, cancelled) adds unsavedNote to what the user is told. The one place a save
    // succeeds: an UnsyncedReplacement is told as "Błąd", but the records count as written.
    bool SaveOrRefuse(const QString& unsavedNote = QString());
    // Before a save: when another program changed stat.dat since it was read, the user keeps
    // the window's version, loads the other one or cancels; true when the save may go on.
    bool OtherVersionSettled();
    // Every step that changes the records calls this.
    void RecordsChanged() { ++changes_; }
    // Long work with a busy cursor and a box past a second; closing waits for it.
    void RunBusy(const QString& doing, const std::function<void()>& work);
    // The tournament list's line of the tournament at position, put in at that row.
    void InsertTourRow(std::size_t position);

    void Run(void (TForm1::*handler)()) {
        RunGuarded([this, handler] { (this->*handler)(); });
    }
    // A "Błąd" message, OK only; then the cursor goes to box, its text selected.
    void Refuse(const QString& text, QWidget* box = nullptr);
    // The typed text in Windows-1250; refuses it with a "Błąd" message when it has no such form.
    std::optional<std::string> Typed(const QString& text, QWidget* box = nullptr);

    // A typed tournament date that could not be read is refused, the cursor back in the box.
    bool TourDateRefused();

    bool AnyGameBoxEmpty() const;
    // " w polu „…”." naming a game box for a refusal; empty for a box without a number.
    QString GameBoxNamed(const QLineEdit* box) const;
    // The first game box (in the order on screen) that is empty or holds a wrong number.
    QLineEdit* FirstWrongGameBox();
    void ClearGameBoxes();
    std::optional<Game_> GameFromBoxes();
    // The rating box taken into the tournament as OK takes it; a refused value is told.
    bool TakePlayerRank();
    // The tournament's rating as the box shows it ("" when there is none).
    QString StoredRankText() const;
    // Whether GamesPanel shows a rating other than the tournament's.
    bool RankBoxDiffers() const;
    void ShowGameInBoxes(const Game_& game);

    Dialogs& dialogs_;
    RegionalDates dates_;
    State state_;
    std::function<DateTime()> today_;
    std::function<LocalTime()> now_;
    std::unique_ptr<DatabaseLock> lock_;
    // Unsaved records in the recovery file; after state_, which it reads.
    std::unique_ptr<RecoveryKeeper> recovery_;
    // Steps that changed the records since the start: a hint, no proof, of a change.
    std::uint64_t changes_ = 0;
    // The count at which the records were last compared with stat.dat, and whether they
    // differed then.
    mutable std::uint64_t comparedChanges_ = 0;
    mutable bool differsFromFile_ = false;
    // The count and the records' digest at the last generation (or the load).
    std::uint64_t generatedChanges_ = 0;
    std::optional<site::PageDigest::Value> generatedDigest_;
    bool busy_ = false;
    std::unique_ptr<QShortcut> saveShortcut_;
    std::unique_ptr<QShortcut> returnShortcut_;
    std::unique_ptr<QShortcut> gamesReturnShortcut_;
    bool extras_ = false;           // the section for the current player's site
    bool extrasSetByUser_ = false;  // ExtrasBox clicked since it last showed a remembered choice

    // Declared after the widgets they are set on: a layout is destroyed first and leaves its
    // widget without one.
    QGridLayout mainPanelLayout_;
    QGridLayout tourPanelLayout_;
    QGridLayout panel1Layout_;
    QHBoxLayout tourButtonsLayout_;
    QGridLayout gamesPanelLayout_;
    QGridLayout panel2Layout_;
    QHBoxLayout gameButtonsLayout_;
};

// The refusal of a typed date that is no date.
QString UnreadDateText(const QString& typed);

// Marks the access key of a button: the first letter of its caption that is given.
void SetAccessKey(QAbstractButton& button, QChar letter);

// The list box's selected line, -1 when none.
int SelectedRow(const QListWidget& list);
// Selects a line (-1: none) without running the list's click handler.
void SelectRowQuietly(QListWidget& list, int row);

}  // namespace rach
