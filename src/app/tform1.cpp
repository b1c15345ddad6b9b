#include "app/tform1.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QResizeEvent>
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

namespace rach {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kSilver(0xc0, 0xc0, 0xc0);

constexpr QSize kDesignedWindow(475, 611);
// MainPanel takes this share of the window's width, within its layout's size and the widest.
constexpr double kMainPanelShare = 0.48;
constexpr int kMainPanelWidest = 640;
// Where MainPanel's centre sits, as a fraction of the window's width and height.
constexpr double kMainPanelCentreX = 0.5;
constexpr double kMainPanelCentreY = 0.45;

void Paint(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    if (role == QPalette::Window) widget.setAutoFillBackground(true);
}

QFont PixelFont(const QFont& base, int pixels, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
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
    FillPlayerList();

    GamesPanel.hide();
    MainPanel.show();
    TourPanel.hide();
    FitToScreen();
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

void TForm1::BuildMainPanel() {
    HelpRow = std::make_unique<HelpButtons>(*this, dialogs_, [this] {
        return QDir::toNativeSeparators(QString::fromStdString(state_.startDirectory));
    });
    // Two columns of buttons of one width (0 and 2, a gap between them); the fourth column
    // takes what a wide window adds, so the boxes for the name and the directory grow and the
    // buttons do not.
    enum Span { wide = 4, pair = 3, one = 1 };
    struct Cell {
        QWidget& widget;
        const char* name;
        int column;
        Span span;
    };
    // Top to bottom, left to right: the order of Tab.
    const std::vector<std::vector<Cell>> rows{
        {{Label9, "Label9", 0, wide}},
        {{Label10, "Label10", 0, wide}},
        {{PlayerCB, "PlayerCB", 0, wide}},
        {{Label11, "Label11", 0, wide}},
        {{Directory, "Directory", 0, wide}},
        {{ExtrasBox, "ExtrasBox", 0, pair}},
        {{MakeStats, "MakeStats", 0, one}, {Exit, "Exit", 2, one}},
        {{PlayerModify, "PlayerModify", 0, one}, {PlayerDel, "PlayerDel", 2, one}},
        {{ClubImport, "ClubImport", 0, pair}},
        {{ClubPageBox, "ClubPageBox", 0, pair}},
        {{DataFolder, "DataFolder", 0, one}, {OpenDataFolder, "OpenDataFolder", 2, one}},
        {{RestoreVersion, "RestoreVersion", 0, pair}},
        {{*HelpRow, "HelpButtons", 0, wide}},
    };

    Label9.setText(QStringLiteral("Rachowniki"));
    Label9.setFont(PixelFont(font(), 19));
    Label9.setAlignment(Qt::AlignCenter);
    Label10.setText(QStringLiteral("Imię i nazwisko gracza"));
    PlayerCB.setEditable(true);
    PlayerCB.setInsertPolicy(QComboBox::NoInsert);
    // Names are taken exactly as typed: no completion from the list.
    PlayerCB.setCompleter(nullptr);
    // Enter would choose an entry that matches regardless of letter case and change the text.
    disconnect(PlayerCB.lineEdit(), &QLineEdit::returnPressed, &PlayerCB, nullptr);
    PlayerCB.setDuplicatesEnabled(true);
    Label11.setText(QStringLiteral("Nazwa katalogu na wyniki"));
    ExtrasBox.setText(QStringLiteral("Wykresy i bilanse"));
    ExtrasBox.setToolTip(QStringLiteral(
        "Dodaje do rachowników wykresy rankingu, bilanse z rywalami, sezony i serie"));
    MakeStats.setText(QStringLiteral("Utwórz rachowniki"));
    Exit.setText(QStringLiteral("Zakończ program"));
    PlayerModify.setText(QStringLiteral("Zmień gracza"));
    PlayerModify.setToolTip(QStringLiteral(
        "Gracz wybrany z listy dostaje imię i nazwisko oraz katalog wpisane powyżej"));
    PlayerDel.setText(QStringLiteral("Usuń gracza"));
    PlayerDel.setToolTip(QStringLiteral("Usuwa gracza wybranego z listy wraz z jego turniejami"));
    ClubImport.setText(QStringLiteral("Wczytaj turniej dla wszystkich…"));
    ClubImport.setToolTip(QStringLiteral(
        "Dodaje turniej z listy wyników każdemu graczowi z bazy, którego partie lista zawiera"));
    // Alt+K: a letter no other caption of MainPanel takes.
    ClubPageBox.setText(QStringLiteral("Strona &klubu"));
    ClubPageBox.setToolTip(QStringLiteral(
        "Przy każdym tworzeniu rachowników tworzy też klub/index.html w katalogu startowym: "
        "wszyscy gracze bazy i ich partie między sobą"));
    DataFolder.setText(QStringLiteral("Folder danych…"));
    DataFolder.setToolTip(QStringLiteral("Przechodzi do innego folderu z plikiem stat.dat"));
    OpenDataFolder.setText(QStringLiteral("Otwórz folder"));
    OpenDataFolder.setToolTip(QStringLiteral("Pokazuje folder danych w menedżerze plików"));
    RestoreVersion.setText(QStringLiteral("Przywróć wcześniejszą wersję…"));
    RestoreVersion.setToolTip(QStringLiteral(
        "Przywraca plik stat.dat z kopii, którą program zachował przy jednym z zapisów"));

    constexpr int kGap = 6;
    int buttonWidth = 0;
    for (const std::vector<Cell>& row : rows)
        for (const Cell& cell : row)
            if (qobject_cast<QPushButton*>(&cell.widget) != nullptr)
                buttonWidth =
                    std::max(buttonWidth, cell.span == one
                                              ? cell.widget.sizeHint().width()
                                              : (cell.widget.sizeHint().width() - kGap + 1) / 2);
    mainPanelLayout_.setContentsMargins(8, 4, 8, 8);
    mainPanelLayout_.setHorizontalSpacing(0);
    mainPanelLayout_.setVerticalSpacing(4);
    mainPanelLayout_.setColumnMinimumWidth(0, buttonWidth);
    mainPanelLayout_.setColumnMinimumWidth(1, kGap);
    mainPanelLayout_.setColumnMinimumWidth(2, buttonWidth);
    mainPanelLayout_.setColumnStretch(3, 1);
    // Set first, so that each widget added is in the window when its Tab order is set.
    MainPanel.setLayout(&mainPanelLayout_);
    QWidget* previous = nullptr;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (const Cell& cell : rows[static_cast<std::size_t>(r)]) {
            cell.widget.setObjectName(QString::fromLatin1(cell.name));
            const Qt::Alignment align =
                &cell.widget == HelpRow.get() ? Qt::AlignRight : Qt::Alignment();
            mainPanelLayout_.addWidget(&cell.widget, r, cell.column, 1, cell.span, align);
            if (previous != nullptr) setTabOrder(previous, &cell.widget);
            previous = &cell.widget;
        }
    }
    // The title stands a little apart from the boxes.
    mainPanelLayout_.setRowMinimumHeight(0, 24);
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
    if (windowTitle() != BaseTitle() && !NothingToLose()) setWindowTitle(BaseTitle());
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

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    TourPanel.setGeometry(0, 0, size.width(), size.height());
    GamesPanel.setGeometry(0, 0, size.width(), size.height());
    MainPanel.setGeometry(MainPanelGeometry(size));
}

QRect TForm1::MainPanelGeometry(const QSize& window) const {
    const QSize least = MainPanel.sizeHint();
    const int width = std::clamp(static_cast<int>(window.width() * kMainPanelShare), least.width(),
                                 std::max(least.width(), kMainPanelWidest));
    // In proportion, but never beyond an edge of a small window.
    const auto place = [](int room, double centre, int extent) {
        return std::clamp(static_cast<int>(room * centre) - extent / 2, 0,
                          std::max(0, room - extent));
    };
    return {place(window.width(), kMainPanelCentreX, width),
            place(window.height(), kMainPanelCentreY, least.height()), width, least.height()};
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
    if (const Player_* other = PlayerWithSiteFolder(state_.players, directory, except)) {
        Refuse(QStringLiteral("Katalog „%1” to ten sam folder co katalog „%2” gracza %3: "
                              "rachowniki jednego zastąpiłyby rachowniki drugiego. Proszę podać "
                              "inny katalog.")
                   .arg(typed, ToWidgetText(other->directory), ToWidgetText(other->name)),
               &Directory);
        return true;
    }
    return false;
}

bool TForm1::SharedFolderAccepted(const Player_& player) {
    const Player_* other = PlayerWithSiteFolder(state_.players, player.directory, &player);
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
    ShowCurrentPlayer();
    MainPanel.show();
    TourPanel.hide();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (busy_) {  // a save or a generation is still writing
        event->ignore();
        return;
    }
    if (NothingToLose() ||
        (!RankBoxDiffers() && savedDigest_ && DatabaseDigest() == *savedDigest_)) {
        event->accept();
        return;
    }
    const QString caption = QStringLiteral("Koniec");
    if (DatabaseWritten()) {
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
