#pragma once
// What a panel asks of the window that holds it: the records and the message boxes, the guard
// every handler runs in, and the way to another panel. The window decides which panel shows,
// saves and closes; a panel only edits what it shows.

#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "app/dialogs.h"
#include "base/date_time.h"
#include "model/records.h"
#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

enum class Panel { main, tours, games };

class PanelHost {
public:
    virtual ~PanelHost() = default;

    virtual State& state() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual const RegionalDates& dates() const = 0;
    virtual DateTime Today() const = 0;

    // Runs a handler; an error that escapes it is shown in the error box and the program goes
    // on.
    virtual void RunGuarded(const std::function<void()>& handler) = 0;
    // A "Błąd" message, OK only; then the cursor goes to box, its text selected.
    virtual void Refuse(const QString& text, QWidget* box = nullptr) = 0;
    // The typed text in Windows-1250; refuses it with a "Błąd" message when it has no such form.
    virtual std::optional<std::string> Typed(const QString& text, QWidget* box = nullptr) = 0;
    // Long work with a busy cursor and a box past a second; closing waits for it.
    virtual void RunBusy(const QString& doing, const std::function<void()>& work) = 0;

    // Every step that changes the records calls this.
    virtual void RecordsChanged() = 0;
    // The records now differ from every site generated from them.
    virtual void SiteBehind() = 0;

    // The player whose tournaments TourPanel shows (nothing before the first).
    virtual Player_* CurrentPlayer() = 0;
    // TourPanel shows the player's tournaments.
    virtual void OpenPlayer(Player_& player) = 0;
    // The player is about to leave the records: no panel may show it.
    virtual void ForgetPlayer(const Player_& player) = 0;

    // Whether closing now would lose work (app/tform1.h).
    virtual bool HasUnsavedChanges() const = 0;
    // Whether the records differ from those of the last generation.
    virtual bool GenerationBehind() const = 0;
    // The site was generated from the records as they are now.
    virtual void RecordsGenerated() = 0;
    // The atomic save; a failure is a "Błąd" message and false, unsavedNote added to it.
    virtual bool SaveOrRefuse(const QString& unsavedNote = QString()) = 0;
    // The panel that shows; the others hide.
    virtual void Show(Panel panel) = 0;
    // "Generuj rachowniki": saved, generated, back on MainPanel.
    virtual void TourBackClick() = 0;
    // "Opublikuj": the current player's site, and the club page where it is chosen, to the
    // data folder's server.
    virtual void PublishClick() = 0;
};

}  // namespace rach
