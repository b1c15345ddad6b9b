/*
 * Builds the window, switches its panels and carries the steps that span them: generating a site,
 * publishing it and closing. Work passed to RunGuarded has its errors shown in a box, after which
 * buttons and title are brought up to date. Long work goes through RunBusy, whose busy_ flag makes
 * closeEvent refuse to close meanwhile. A generation saves first, then writes the pages, and only
 * then marks the site as current. The steps share state_, the currentPlayer_ pointer into its
 * records, and the marks of what has been saved and generated.
 */
#include "app/tform1.h"

#include <exception>
#include <new>

#include <QCloseEvent>
#include <QScopeGuard>

#include "app/busy_feedback.h"
#include "app/publish_dialog.h"
#include "app/widget_text.h"
#include "base/text.h"
#include "editing/player_choice.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/generators.h"
#include "site/site_folders.h"

namespace rach {

TForm1::TForm1(Dialogs& dialogs, const RegionalDates& dates, State state,
               std::function<DateTime()> today, std::function<LocalTime()> now)
    : dialogs_(dialogs),
      dates_(dates),
      state_(std::move(state)),
      today_(std::move(today)),
      now_(std::move(now)) {
    // Gives the window a count of its own, whatever count the state arrived with, before
    // RecordsOnDisk and RecordsGenerated take the loaded records as their starting point.
    CountChangesFrom(0);
    BuildWindow();
    games_ = std::make_unique<GamesPanel>(*this, *this);
    tours_ = std::make_unique<TourPanel>(*this, *this, *games_);
    main_ = std::make_unique<MainPanel>(*this, *this);
    ConnectClubPageBox();
    ConnectDataFolder();
    BuildKeyboard();
    FitLook();

    siteGenerated_ = true;
    RecordsOnDisk();
    RecordsGenerated();
    main_->ShowPlayers();

    games_->hide();
    main_->show();
    tours_->hide();
    FitToScreen();
    // The keeper gets callables instead of values, so each call reads the change count and busy
    // flag as they are at that moment.
    recovery_ = std::make_unique<RecoveryKeeper>(
        state_, dates_, [this] { return changes(); }, [this] { return busy_; });
}

TForm1::~TForm1() = default;

// RecordsChanged adds one to this count: after CountChangesFrom(5) the next change makes it 6.
void TForm1::CountChangesFrom(std::uint64_t count) {
    state_.changes = count;
    state_.onDisk.reset();
}

// Keeps the address of the player, not a copy, so the record has to stay in place until another
// player is opened or ForgetPlayer clears the pointer.
void TForm1::OpenPlayer(Player_& player) {
    currentPlayer_ = &player;
    tours_->Open(player);
    Show(Panel::tours);
}

// Matches by address, so a different record with the same contents is ignored. Once the pointer is
// cleared, PublishClick does nothing and Show(Panel::main) no longer selects a player.
void TForm1::ForgetPlayer(const Player_& player) {
    if (&player != currentPlayer_) return;
    currentPlayer_ = nullptr;
    games_->Forget(nullptr);
}

void TForm1::Show(Panel panel) {
    // The casts give the branches one common type, which pointers to different panel classes would
    // not have.
    QFrame* const shown = panel == Panel::main    ? static_cast<QFrame*>(main_.get())
                          : panel == Panel::tours ? static_cast<QFrame*>(tours_.get())
                                                  : static_cast<QFrame*>(games_.get());
    // MainPanel comes back showing the player whose tournaments were edited.
    if (panel == Panel::main && currentPlayer_ != nullptr) main_->ShowPlayer(*currentPlayer_);
    // The wanted panel is shown before the others are hidden, so the window never passes through a
    // state with all three hidden.
    shown->show();
    for (QFrame* other : panels())
        if (other != shown) other->hide();
}

// Stops exceptions before they reach Qt's event loop, which does not support handlers that throw.
// The updates after the catch blocks run on failure too, since a handler may have changed records
// or selection before it threw.
void TForm1::RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        dialogs_.ErrorBox(QString::fromUtf8(kOutOfMemoryText));
    } catch (const std::exception& error) {
        dialogs_.ErrorBox(QString::fromUtf8(error.what()));
    }
    main_->UpdateSelectionButtons();
    tours_->UpdateSelectionButtons();
    games_->UpdateSelectionButtons();
    // "Saved" holds only while the database is what was saved.
    if (windowTitle() != BaseTitle() && HasUnsavedChanges()) setWindowTitle(BaseTitle());
}

// The message comes first; then the box gets the focus with its text selected, so that typing
// replaces the refused entry. A box of another type only gets the focus.
void TForm1::Refuse(const QString& text, QWidget* box) {
    dialogs_.Message(text, QStringLiteral("Błąd"), MessageButtons::ok);
    if (box == nullptr) return;
    box->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    // A combo box passed here has to be editable, because lineEdit() returns null for one that is
    // not.
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->lineEdit()->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->selectAll();
}

// An empty result means the user has already been told, so callers just stop without a message of
// their own.
std::optional<std::string> TForm1::Typed(const QString& text, QWidget* box) {
    std::optional<std::string> cp1250 = FromWidgetText(text);
    if (!cp1250) {
        Refuse(QStringLiteral("Tekst „%1” zawiera znaki, których nie można zapisać w stronie "
                              "kodowej Windows-1250.")
                   .arg(text),
               box);
    }
    return cp1250;
}

bool TForm1::SharedFolderAccepted(const Player_& player) {
    // A site within another's site folders would replace its pages: never generated so.
    const site::SiteMeeting meeting =
        site::SiteMeetingFor(state_.players, player.directory, &player);
    // Sites in the very same folder pass this check, because that case is put to the user as a
    // question below.
    if (meeting.other != nullptr && meeting.how != site::SitesMeet::sameFolder) {
        Refuse(NestedSitesText(ToWidgetText(player.directory), *meeting.other, meeting.how) +
               QStringLiteral(" Rachowników nie utworzono; zmień katalog przyciskiem „Zmień "
                              "gracza”."));
        return false;
    }
    const Player_* other = site::PlayerWithSiteFolder(state_.players, player.directory, &player);
    if (other == nullptr) return true;
    return dialogs_.Message(
               QStringLiteral("Katalog „%1” to ten sam folder co katalog „%2” gracza %3: jego "
                              "rachowniki zostaną zastąpione. Czy na pewno utworzyć rachowniki?")
                   .arg(ToWidgetText(player.directory), ToWidgetText(other->directory),
                        ToWidgetText(other->name)),
               QStringLiteral("Potwierdzenie"), MessageButtons::yesNo,
               MessageAnswer::no) == MessageAnswer::yes;
}

// Needs a current player. The folder question comes before the save, so declining it leaves
// stat.dat untouched.
void TForm1::TourBackClick() {
    const Player_& player = *currentPlayer_;
    if (!SharedFolderAccepted(player)) return;
    // A failed save or a failed page stops here: no success message, and closing still asks.
    if (!SaveOrRefuse()) return;
    try {
        // Read once, so the whole generation works with a single date even if midnight passes
        // meanwhile.
        const DateTime today = today_();
        RunBusy(QStringLiteral("Tworzenie rachowników…"), [&] {
            site::GenerateSite(state_.startDirectory, player, dates_, today,
                               site::SiteOptions{main_->extras()});
        });
    } catch (const FileError& error) {
        Refuse(QStringLiteral("Nie udało się utworzyć rachowników: %1")
                   .arg(QString::fromUtf8(error.what())));
        return;
    }
    WriteClubPageIfChosen();
    ShowSiteGenerated(player);
    // Reached only after GenerateSite has returned normally; a FileError leaves the earlier marks
    // and the visible panel as they were.
    siteGenerated_ = true;
    RecordsGenerated();
    Show(Panel::main);
}

void TForm1::PublishClick() {
    if (currentPlayer_ == nullptr) return;
    // A folder that holds another player's pages too holds pages of whichever was generated
    // last: not sent as this player's site.
    const site::SiteMeeting meeting =
        site::SiteMeetingFor(state_.players, currentPlayer_->directory, currentPlayer_);
    // Stricter than SharedFolderAccepted: a shared folder is refused outright here, with no
    // question offered.
    if (meeting.other != nullptr) {
        Refuse(QStringLiteral("Rachowników gracza %1 nie wysłano: ich folder (katalog „%2”) "
                              "spotyka się z folderem rachowników gracza %3 (katalog „%4”). "
                              "Nadaj graczom różne katalogi przyciskiem „Zmień gracza”.")
                   .arg(ToWidgetText(currentPlayer_->name), ToWidgetText(currentPlayer_->directory),
                        ToWidgetText(meeting.other->name), ToWidgetText(meeting.other->directory)));
        return;
    }
    PublishFromWindow(this, dialogs_, state_.startDirectory, {currentPlayer_},
                      main_->ClubPageBox.isChecked());
}

// Clears the flag on both ways out, since a flag left set after a failure would make closeEvent
// ignore every later close. The exception is passed on for callers such as TourBackClick to
// handle. The flag is not a depth count, so an inner RunBusy would clear it while the outer work
// still runs.
void TForm1::RunBusy(const QString& doing, const std::function<void()>& work) {
    busy_ = true;
    try {
        RunWithFeedback(this, doing, work);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A close that goes ahead leaves nothing to recover: saved, or dropped by the user.
    const auto settled = qScopeGuard([&] {
        if (event->isAccepted()) recovery_->Settled();
    });
    if (busy_) {  // a save or a generation is still writing
        event->ignore();
        return;
    }
    const QString caption = QStringLiteral("Koniec");
    if (!HasUnsavedChanges()) {
        if (!GenerationBehind()) {
            event->accept();
            return;
        }
        // stat.dat holds everything; only the pages are behind.
        const MessageAnswer answer = dialogs_.Message(
            QStringLiteral("Zmiany są zapisane w stat.dat, ale rachowniki nie zostały jeszcze "
                           "utworzone. Czy na pewno zakończyć program?"),
            caption, MessageButtons::yesNo, MessageAnswer::no);
        if (answer == MessageAnswer::yes)
            event->accept();
        else
            event->ignore();
        return;
    }
    // The order has to match the buttons below, since Choose answers with a button's index: 0
    // saves, 1 quits, 2 stays.
    enum { saveAndQuit, quitWithoutSaving, cancel };
    const int choice = dialogs_.Choose(
        {QStringLiteral("Zmiany nie zostały zapisane."),
         caption,
         QStringLiteral("„Zapisz i zakończ” zapisuje je w stat.dat; rachowniki utworzy dopiero "
                        "„Generuj rachowniki”."),
         {QStringLiteral("Zapisz i zakończ"), QStringLiteral("Zakończ bez zapisywania"),
          QStringLiteral("Anuluj")},
         cancel});
    bool quit = choice == quitWithoutSaving;
    if (choice == saveAndQuit)
        quit = (!games_->isVisible() || games_->TakePlayerRank()) && SaveOrRefuse();
    if (quit)
        event->accept();
    else
        event->ignore();
}

}  // namespace rach
