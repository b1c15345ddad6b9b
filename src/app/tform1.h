#pragma once
// The one window: MainPanel (player and site directory), TourPanel (the player's tournaments)
// and GamesPanel (the games of one tournament), one of them visible at a time. Each panel owns
// its widgets, their keys and their handlers; the window holds the records and the database,
// decides which panel shows, saves, generates and closes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QShortcut>
#include <QWidget>

#include "app/dialogs.h"
#include "app/games_panel.h"
#include "app/main_panel.h"
#include "app/panel_host.h"
#include "app/recovery_keeper.h"
#include "app/tour_panel.h"
#include "base/date_time.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/database_lock.h"
#include "platform/regional_dates.h"
#include "site/site_folders.h"
#include "site/site_state.h"

namespace rach {

class TForm1 : public QWidget, public PanelHost {
    Q_OBJECT

public:
    // Builds the window over a loaded state (its players, its start directory); today gives the
    // date of the day whenever the window needs it, now the moment of a save (its copy's name).
    TForm1(Dialogs& dialogs, const RegionalDates& dates, State state,
           std::function<DateTime()> today, std::function<LocalTime()> now);
    ~TForm1() override;

    State& state() override { return state_; }
    const State& state() const { return state_; }

    MainPanel& mainPanel() { return *main_; }
    TourPanel& tourPanel() { return *tours_; }
    GamesPanel& gamesPanel() { return *games_; }
    // The three panels, MainPanel first.
    std::array<QFrame*, 3> panels() const { return {main_.get(), tours_.get(), games_.get()}; }

    // The player TourPanel shows (nothing before the first), the tournament GamesPanel shows
    // (meaningful only while it is shown).
    Player_* currentPlayer() const { return currentPlayer_; }
    Tour_* currentTour() const { return games_->tour(); }
    // Whether the records, as far as the window knows, are those of stat.dat and of the site.
    bool siteGenerated() const { return siteGenerated_; }

    // "Generuj rachowniki": stat.dat saved, the site generated, back on MainPanel.
    void TourBackClick() override;
    void PublishClick() override;
    // Saves stat.dat without generating (Ctrl+S).
    void SaveClick();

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
        SiteBehind();
        RecordsChanged();
    }

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void resizeEvent(QResizeEvent* event) override;

    // What the panels ask of the window (app/panel_host.h).
    Dialogs& dialogs() override { return dialogs_; }
    const RegionalDates& dates() const override { return dates_; }
    DateTime Today() const override { return today_(); }
    void RunGuarded(const std::function<void()>& handler) override;
    void Refuse(const QString& text, QWidget* box = nullptr) override;
    std::optional<std::string> Typed(const QString& text, QWidget* box = nullptr) override;
    void RunBusy(const QString& doing, const std::function<void()>& work) override;
    void RecordsChanged() override { state_.changes = changes() + 1; }
    void SiteBehind() override { siteGenerated_ = false; }
    Player_* CurrentPlayer() override { return currentPlayer_; }
    void OpenPlayer(Player_& player) override;
    void ForgetPlayer(const Player_& player) override;
    void Show(Panel panel) override;
    // Whether closing now would lose work: what a save would write differs from stat.dat (a
    // folder without the file and without records holds nothing to lose), or GamesPanel's rating
    // box from its tournament. Compared by content only once a step changed the records since
    // stat.dat was last known to hold them, and then once per count of changes.
    bool HasUnsavedChanges() const override;
    // Whether the records differ from those of the last generation (or of the load), by
    // content: saved with Ctrl+S, but on no site yet.
    bool GenerationBehind() const override;
    // The site was generated from the records as they are now (or they were just loaded).
    void RecordsGenerated() override;
    // The atomic save; a failure is a "Błąd" message and false. A save that did not take place
    // (refused, cancelled) adds unsavedNote to what the user is told. The one place a save
    // succeeds: an UnsyncedReplacement is told as "Błąd", but the records count as written.
    bool SaveOrRefuse(const QString& unsavedNote = QString()) override;

private:
    // The window's own look and the panels in it.
    void BuildWindow();
    void BuildKeyboard();
    void FitLook();
    void FitToScreen();
    // MainPanel's place and size in a window of that size: centred in proportion, as wide as
    // its layout needs and wider in a wide window.
    QRect MainPanelGeometry(const QSize& window) const;
    // What MainPanel's data folder buttons and its club page box do.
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
    // Whether the site may be generated when another player's site root is the same folder:
    // asked, default Nie. A site that meets another's otherwise is refused.
    bool SharedFolderAccepted(const Player_& player);
    // The "Informacja" box after a generation, with a way to open the site.
    void ShowSiteGenerated(const Player_& player);
    // stat.dat holds the records as they are now (loaded, or saved).
    void RecordsOnDisk();
    // 128 bits of the bytes a save would write.
    site::PageDigest::Value RecordsDigest() const;
    // Before a save: when another program changed stat.dat since it was read, the user keeps
    // the window's version, loads the other one or cancels; true when the save may go on.
    bool OtherVersionSettled();
    // Steps that changed the records since the start (kept in the state, where a save of records
    // unchanged since stat.dat was found to hold them needs no compare): a hint, no proof, of a
    // change.
    std::uint64_t changes() const { return state_.changes.value_or(0); }
    // Counts the changes of state from count on; what was known of its records and stat.dat
    // before the window took it is forgotten (recovered records replaced the loaded ones).
    void CountChangesFrom(std::uint64_t count);
    void Run(void (TForm1::*handler)()) {
        RunGuarded([this, handler] { (this->*handler)(); });
    }

    Dialogs& dialogs_;
    RegionalDates dates_;
    State state_;
    std::function<DateTime()> today_;
    std::function<LocalTime()> now_;
    std::unique_ptr<DatabaseLock> lock_;
    // Which player TourPanel shows; no longer than the player is in the records.
    Player_* currentPlayer_ = nullptr;
    // Cleared by every step that changes the records, set by the load and by each generation.
    bool siteGenerated_ = true;
    // Unsaved records in the recovery file; after state_, which it reads.
    std::unique_ptr<RecoveryKeeper> recovery_;
    // The count at which the records were last compared with stat.dat, and whether they
    // differed then.
    mutable std::uint64_t comparedChanges_ = 0;
    mutable bool differsFromFile_ = false;
    // The count and the records' digest at the last generation (or the load).
    std::uint64_t generatedChanges_ = 0;
    std::optional<site::PageDigest::Value> generatedDigest_;
    bool busy_ = false;
    std::unique_ptr<QShortcut> saveShortcut_;

    // Built once the window has its font, which their headings are made from; GamesPanel first,
    // since TourPanel opens tournaments in it.
    std::unique_ptr<GamesPanel> games_;
    std::unique_ptr<TourPanel> tours_;
    std::unique_ptr<MainPanel> main_;
};

}  // namespace rach
