#include "app/tform1.h"

#include <exception>
#include <new>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QSignalBlocker>

#include "app/widget_text.h"
#include "app/window_font.h"
#include "base/text.h"
#include "editing/player_choice.h"
#include "editing/tour_list.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/generators.h"
#include "site/site_folders.h"

namespace rach {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kSilver(0xc0, 0xc0, 0xc0);

constexpr QSize kDesignedWindow(475, 611);

void Paint(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    if (role == QPalette::Window) widget.setAutoFillBackground(true);
}

// Both list boxes need a fixed-pitch font so that their columns line up.
QFont ListFont() {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    return font;
}

}  // namespace

int SelectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void SelectRowQuietly(QListWidget& list, int row) {
    const QSignalBlocker blocker(list);
    if (row < 0 || row >= list.count()) {
        list.clearSelection();
        list.setCurrentRow(-1);
    } else {
        list.setCurrentRow(row);
    }
}

TForm1::TForm1(Dialogs& dialogs, const RegionalDates& dates, State state,
               std::function<DateTime()> today, std::function<LocalTime()> now)
    : dialogs_(dialogs),
      dates_(dates),
      state_(std::move(state)),
      today_(std::move(today)),
      now_(std::move(now)) {
    BuildWindow();
    BuildMainPanel();
    BuildTourPanel();
    BuildGamesPanel();
    ConnectHandlers();
    BuildKeyboard();
    FitLook();

    state_.siteGenerated = true;
    RecordsOnDisk();
    RecordsGenerated();
    FillPlayerList();

    GamesPanel.hide();
    MainPanel.show();
    TourPanel.hide();
    FitToScreen();
    recovery_ = std::make_unique<RecoveryKeeper>(
        state_, dates_, [this] { return changes_; }, [this] { return busy_; });
}

void TForm1::BuildWindow() {
    setWindowTitle(BaseTitle());
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    Paint(*this, QPalette::Window, kNavy);
    move(3, 3);
    resize(kDesignedWindow);

    for (QFrame* panel : {&MainPanel, &TourPanel, &GamesPanel}) {
        panel->setParent(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        Paint(*panel, QPalette::Window, kTeal);
    }
    MainPanel.setObjectName(QStringLiteral("MainPanel"));
    TourPanel.setObjectName(QStringLiteral("TourPanel"));
    GamesPanel.setObjectName(QStringLiteral("GamesPanel"));

    for (QWidget* box : std::initializer_list<QWidget*>{
             &PlayerCB, &Directory, &TourList, &TourName, &TourDate, &PlayerRank, &Round,
             &PlayerScore, &OppScore, &Opponent, &Rank, &GamesList}) {
        Paint(*box, QPalette::Base, kSilver);
    }
    for (QFrame* frame : {&Panel1, &Panel2}) {
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        Paint(*frame, QPalette::Window, kGreen);
    }
    TourList.setFont(ListFont());
    GamesList.setFont(ListFont());
}

void TForm1::ConnectHandlers() {
    connect(&PlayerCB, &QComboBox::activated, this, [this] { Run(&TForm1::PlayerCBChange); });
    connect(&MakeStats, &QPushButton::clicked, this, [this] { Run(&TForm1::MakeStatsClick); });
    connect(&Exit, &QPushButton::clicked, this, [this] { Run(&TForm1::ExitClick); });
    connect(&TourBack, &QPushButton::clicked, this, [this] { Run(&TForm1::TourBackClick); });
    ConnectTourPanel();
    ConnectGamesPanel();
    ConnectPlayerEditing();
    ConnectExtrasBox();
    ConnectClubImport();
    ConnectClubPageBox();
    ConnectDataFolder();
}

void TForm1::RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        dialogs_.ErrorBox(QString::fromUtf8(kOutOfMemoryText));
    } catch (const std::exception& error) {
        dialogs_.ErrorBox(QString::fromUtf8(error.what()));
    }
    UpdateSelectionButtons();
    // "Saved" holds only while the database is what was saved.
    if (windowTitle() != BaseTitle() && HasUnsavedChanges()) setWindowTitle(BaseTitle());
}

void TForm1::Refuse(const QString& text, QWidget* box) {
    dialogs_.Message(text, QStringLiteral("Błąd"), MessageButtons::ok);
    if (box == nullptr) return;
    box->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->lineEdit()->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) spin->selectAll();
}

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

void TForm1::PlayerCBChange() {
    const int index = PlayerCB.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= state_.players.size()) return;
    const Player_& player = *std::next(state_.players.begin(), index);
    Directory.setText(ToWidgetText(player.directory));
    ShowRememberedExtras(player.name, player.directory);
}

void TForm1::MakeStatsClick() {
    if (PlayerCB.currentText().isEmpty() || Directory.text().isEmpty()) {
        Refuse(QStringLiteral("Proszę wypełnić wszystkie pola"),
               PlayerCB.currentText().isEmpty() ? static_cast<QWidget*>(&PlayerCB) : &Directory);
        return;
    }
    const std::optional<std::string> name = Typed(PlayerCB.currentText(), &PlayerCB);
    if (!name) return;
    const std::optional<std::string> directory = Typed(Directory.text(), &Directory);
    if (!directory) return;

    if (FindPlayer(state_.players, *name, *directory) == nullptr &&
        DirectoryRefused(*directory, nullptr))
        return;

    state_.siteGenerated = false;
    const ChosenPlayer chosen = FindOrAddPlayer(state_.players, *name, *directory);
    if (chosen.created) {
        RecordsChanged();
        // Adding to the list must not change what the box shows or which entry is chosen.
        const QString typed = PlayerCB.currentText();
        const int index = PlayerCB.currentIndex();
        const QSignalBlocker blocker(PlayerCB);
        PlayerCB.addItem(ToWidgetText(chosen.player->name));
        PlayerCB.setCurrentIndex(index);
        PlayerCB.setEditText(typed);
    }
    LabelPlayerEntries();
    state_.currentPlayer = chosen.player;
    RememberExtras(*chosen.player);

    TourPlayer.setText(ToWidgetText(state_.currentPlayer->name));
    TourDate.setDate(ToWidgetDate(today_()));
    RefreshTourList();
    TourName.clear();
    TourDate.setDate(ToWidgetDate(today_()));
    TourDate.ForgetUnreadText();
    MainPanel.hide();
    TourPanel.show();
}

bool TForm1::DirectoryRefused(const std::string& directory, const Player_* except) {
    const QString typed = ToWidgetText(directory);
    if (const std::string problem = TypedDirectoryProblem(directory); !problem.empty()) {
        Refuse(QStringLiteral("Katalogu „%1” nie można użyć: %2. Proszę podać inną nazwę katalogu.")
                   .arg(typed, QString::fromUtf8(problem)),
               &Directory);
        return true;
    }
    if (const Player_* other = site::PlayerWithSiteFolder(state_.players, directory, except)) {
        Refuse(QStringLiteral("Katalog „%1” to ten sam folder co katalog „%2” gracza %3: "
                              "rachowniki jednego zastąpiłyby rachowniki drugiego. Proszę podać "
                              "inny katalog.")
                   .arg(typed, ToWidgetText(other->directory), ToWidgetText(other->name)),
               &Directory);
        return true;
    }
    if (const site::SiteMeeting meeting = site::SiteMeetingFor(state_.players, directory, except);
        meeting.other != nullptr) {
        Refuse(NestedSitesText(typed, *meeting.other, meeting.how) +
                   QStringLiteral(" Proszę podać inny katalog."),
               &Directory);
        return true;
    }
    return false;
}

QString TForm1::NestedSitesText(const QString& directory, const Player_& other,
                                site::SitesMeet how) const {
    return (how == site::SitesMeet::insideOther
                ? QStringLiteral("Katalog „%1” leży w folderach rachowników gracza %2 (katalog "
                                 "„%3”): strony jednego zastąpiłyby strony drugiego.")
                : QStringLiteral("W folderach rachowników z katalogu „%1” leżą rachowniki gracza "
                                 "%2 (katalog „%3”): strony jednego zastąpiłyby strony drugiego."))
        .arg(directory, ToWidgetText(other.name), ToWidgetText(other.directory));
}

bool TForm1::SharedFolderAccepted(const Player_& player) {
    // A site within another's site folders would replace its pages: never generated so.
    const site::SiteMeeting meeting =
        site::SiteMeetingFor(state_.players, player.directory, &player);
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

void TForm1::ExitClick() { close(); }

void TForm1::RefreshTourList() {
    const QSignalBlocker blocker(TourList);
    TourList.clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(state_.currentPlayer->tours.size()));
    for (const Tour_& tour : state_.currentPlayer->tours)
        lines.push_back(ToWidgetText(TourListLine(tour, dates_)));
    TourList.addItems(lines);
    SelectRowQuietly(TourList, -1);
}

void TForm1::InsertTourRow(std::size_t position) {
    const QSignalBlocker blocker(TourList);
    const Tour_& tour = *TourAt(state_.currentPlayer->tours, static_cast<int>(position));
    TourList.insertItem(static_cast<int>(position), ToWidgetText(TourListLine(tour, dates_)));
}

void TForm1::TourBackClick() {
    const Player_& player = *state_.currentPlayer;
    if (!SharedFolderAccepted(player)) return;
    // A failed save or a failed page stops here: no success message, and closing still asks.
    if (!SaveOrRefuse()) return;
    try {
        const DateTime today = today_();
        RunBusy(QStringLiteral("Tworzenie rachowników…"), [&] {
            site::GenerateSite(state_.startDirectory, player, dates_, today,
                               site::SiteOptions{extras_});
        });
    } catch (const FileError& error) {
        Refuse(QStringLiteral("Nie udało się utworzyć rachowników: %1")
                   .arg(QString::fromUtf8(error.what())));
        return;
    }
    WriteClubPageIfChosen();
    ShowSiteGenerated(player);
    state_.siteGenerated = true;
    RecordsGenerated();
    ShowCurrentPlayer();
    MainPanel.show();
    TourPanel.hide();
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
        quit = (!GamesPanel.isVisible() || TakePlayerRank()) && SaveOrRefuse();
    if (quit)
        event->accept();
    else
        event->ignore();
}

}  // namespace rach
