// The window as designed: controls, tab order, colours, fonts, the date picker; the error box's
// full stop (the layout: layout_test.cpp).

#include <QApplication>

#include "app/widget_text.h"
#include "base/text.h"
#include "form_fixture.h"
#include "support/test_dates.h"

namespace rach::testing {
namespace {

using WindowTest = FormTest;

// Each row of the table is looked up among all the window's descendants, since findChildren
// searches the whole tree and not just direct children. A control renamed in the code without its
// objectName, or two controls sharing one name, fails here. A control missing from the table is
// not noticed.
TEST_F(WindowTest, EveryControlHasItsNameKindAndCaption) {
    TForm1& window = Open();
    struct Control {
        const char* name;
        const char* kind;
        const char* caption;  // nullptr: no caption of its own
    };
    const std::vector<Control> controls{
        {"MainPanel", "QFrame", nullptr},
        {"Label9", "QLabel", "Rachowniki"},
        {"Label10", "QLabel", "Imię i nazwisko gracza"},
        {"PlayerCB", "QComboBox", nullptr},
        {"Label11", "QLabel", "Nazwa katalogu na wyniki"},
        {"Directory", "QLineEdit", nullptr},
        {"MakeStats", "QPushButton", "Utwórz rachowniki"},
        {"Exit", "QPushButton", "Zakończ program"},
        {"TourPanel", "QFrame", nullptr},
        {"TourPlayer", "QLabel", nullptr},
        {"Panel1", "QFrame", nullptr},
        {"Label8", "QLabel", "Turnieje:"},
        {"TourList", "QListWidget", nullptr},
        {"Label1", "QLabel", "Nazwa turnieju"},
        {"TourName", "QLineEdit", nullptr},
        {"Data", "QLabel", "Data turnieju"},
        {"TourDate", "QDateEdit", nullptr},
        {"TourAdd", "QPushButton", "Dodaj turniej"},
        {"TourDel", "QPushButton", "Usuń turniej"},
        {"TourModify", "QPushButton", "Modyfikuj turniej"},
        {"TourGames", "QPushButton", "Partie w turnieju"},
        {"TourBack", "QPushButton", "Generuj rachowniki"},
        {"GamesPanel", "QFrame", nullptr},
        {"GamesTour", "QLabel", nullptr},
        {"GamesPlayer", "QLabel", nullptr},
        {"GamesOK", "QPushButton", "OK"},
        {"Label7", "QLabel", "Ranking w turnieju"},
        {"PlayerRank", "QLineEdit", nullptr},
        {"Panel2", "QFrame", nullptr},
        {"Runda", "QLabel", "Runda"},
        {"Round", "QLineEdit", nullptr},
        {"Label4", "QLabel", "Wynik:"},
        {"Label5", "QLabel", "Gracz"},
        {"PlayerScore", "QLineEdit", nullptr},
        {"Label6", "QLabel", "Przeciwnik"},
        {"OppScore", "QLineEdit", nullptr},
        {"Label2", "QLabel", "Imię i nazwisko przeciwnika"},
        {"Opponent", "QLineEdit", nullptr},
        {"Label3", "QLabel", "Ranking"},
        {"Rank", "QLineEdit", nullptr},
        {"GameAdd", "QPushButton", "Dodaj grę"},
        {"GameDel", "QPushButton", "Usuń grę"},
        {"GameModify", "QPushButton", "Modyfikuj grę"},
        {"GamesLoad", "QPushButton", "Wczytaj z pliku"},
        {"GamesList", "QListWidget", nullptr},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        const QList<QWidget*> found = window.findChildren<QWidget*>(QString::fromLatin1(c.name));
        // Must be an ASSERT: with no match, front() below would be called on an empty list. Two
        // matches fail as well, so a name stays unique across all the panels.
        ASSERT_EQ(found.size(), 1);
        // className() gives the exact class of the meta-object, so a subclass with its own
        // Q_OBJECT would fail even though it is a QLabel or QPushButton by inheritance. STREQ
        // compares the characters, not the two pointers.
        EXPECT_STREQ(found.front()->metaObject()->className(), c.kind);
        // The labels TourPlayer, GamesTour and GamesPlayer also carry nullptr, so their text is
        // not compared here, only their name and class.
        if (c.caption == nullptr) continue;
        const QString caption = QString::fromUtf8(c.caption);
        if (auto* label = qobject_cast<QLabel*>(found.front())) {
            EXPECT_EQ(label->text(), caption);
        }
        // The ampersand is stripped from a copy, as remove() edits in place: "&Dodaj grę" and
        // "Dodaj grę" both pass. Labels get no such allowance and must match to the letter.
        if (auto* button = qobject_cast<QPushButton*>(found.front())) {
            EXPECT_EQ(QString(button->text()).remove(u'&'), caption) << "an access key aside";
        }
    }
    EXPECT_EQ(window.windowTitle(), window.BaseTitle());
    EXPECT_TRUE(window.windowTitle().startsWith("Rachowniki — "));
    // pixelSize() is -1 for a font sized in points, so these checks also require the sizes to be
    // set in pixels.
    EXPECT_EQ(window.mainPanel().Label9.font().pixelSize(), 19);
    EXPECT_EQ(window.tourPanel().TourPlayer.font().pixelSize(), 19);
    EXPECT_EQ(window.gamesPanel().GamesTour.font().pixelSize(), 19);
    EXPECT_TRUE(window.gamesPanel().GamesTour.font().bold());
    EXPECT_EQ(window.gamesPanel().GamesPlayer.font().pixelSize(), 16);
}

// Each chain holds one panel's controls in the order Tab should visit them. Only neighbours within
// a chain are compared; where Tab goes from the last control of a panel is left open. The focus
// chain includes hidden widgets too, so no panel has to be shown first.
TEST_F(WindowTest, TabOrderFollowsTheDesign) {
    TForm1& window = Open();
    const std::vector<std::vector<QWidget*>> chains{
        {&window.mainPanel().PlayerCB, &window.mainPanel().Directory, &window.mainPanel().ExtrasBox,
         &window.mainPanel().MakeStats, &window.mainPanel().Exit},
        {&window.tourPanel().TourList, &window.tourPanel().TourName, &window.tourPanel().TourDate,
         &window.tourPanel().TourAdd, &window.tourPanel().TourDel, &window.tourPanel().TourModify,
         &window.tourPanel().TourGames, &window.tourPanel().TourBack},
        {&window.gamesPanel().GamesOK, &window.gamesPanel().PlayerRank, &window.gamesPanel().Round,
         &window.gamesPanel().PlayerScore, &window.gamesPanel().OppScore,
         &window.gamesPanel().Opponent, &window.gamesPanel().Rank, &window.gamesPanel().GameAdd,
         &window.gamesPanel().GameDel, &window.gamesPanel().GameModify,
         &window.gamesPanel().GamesLoad, &window.gamesPanel().GamesList},
    };
    for (const std::vector<QWidget*>& chain : chains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            // Labels and frames sit in the chain without taking the focus; the combo box's and
            // the date picker's own parts follow them.
            QWidget* next = chain[i]->nextInFocusChain();
            // Two kinds of widget are passed over: parts inside the current control, and those
            // whose policy lacks the TabFocus bit. A label with NoFocus gives 0 and is skipped, a
            // button reached by click only as well, while StrongFocus contains the bit and stops
            // the walk. The chain is a ring, so the walk ends at another control that takes Tab.
            while (chain[i]->isAncestorOf(next) || (next->focusPolicy() & Qt::TabFocus) == 0) {
                next = next->nextInFocusChain();
            }
            EXPECT_EQ(next, chain[i + 1]) << chain[i]->objectName().toStdString();
        }
    }
}

// Colours are read from the palettes, not from painted pixels, so a change of palette role fails
// here even if the screen looks the same.
TEST_F(WindowTest, ColoursFontsAndThePicker) {
    TForm1& window = Open();
    const QColor navy(0, 0, 0x80), teal(0, 0x80, 0x80), green(0, 0x80, 0), silver(0xc0, 0xc0, 0xc0);
    EXPECT_EQ(window.palette().color(QPalette::Window), navy);
    for (const QWidget* panel : window.panels()) {
        EXPECT_EQ(panel->palette().color(QPalette::Window), teal)
            << panel->objectName().toStdString();
        // A child widget has its background filled with its Window colour only when this flag is
        // set; without it the teal would be in the palette but the navy behind could show through.
        EXPECT_TRUE(panel->autoFillBackground());
    }
    for (const QWidget* frame : {&window.tourPanel().Panel1, &window.gamesPanel().Panel2}) {
        EXPECT_EQ(frame->palette().color(QPalette::Window), green);
    }
    // The list type is spelled out because the controls have different classes, from which no
    // common pointer type can be deduced. Base is the role behind editable text and list rows, as
    // Window is behind panels.
    for (const QWidget* box : std::initializer_list<const QWidget*>{
             &window.mainPanel().PlayerCB, &window.mainPanel().Directory,
             &window.tourPanel().TourList, &window.tourPanel().TourName,
             &window.tourPanel().TourDate, &window.gamesPanel().PlayerRank,
             &window.gamesPanel().Round, &window.gamesPanel().PlayerScore,
             &window.gamesPanel().OppScore, &window.gamesPanel().Opponent,
             &window.gamesPanel().Rank, &window.gamesPanel().GamesList}) {
        EXPECT_EQ(box->palette().color(QPalette::Base), silver) << box->objectName().toStdString();
    }
    for (const QListWidget* list : {&window.tourPanel().TourList, &window.gamesPanel().GamesList}) {
        // QFontInfo tells which font the system really matched, whereas the QFont only repeats
        // what was asked for. The check therefore needs a fixed-pitch font on the machine running
        // the test.
        EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
        EXPECT_EQ(list->font().pixelSize(), 11);
    }
    EXPECT_TRUE(window.tourPanel().TourDate.calendarPopup());
    // No hour, minute, second, millisecond or AM/PM section may appear: the mask covers them all,
    // and one left in the display format makes the result nonzero.
    EXPECT_EQ(window.tourPanel().TourDate.displayedSections() & QDateTimeEdit::TimeSections_Mask,
              0);
    // A one-digit day shows that no zero is padded in front, and the month must come in the
    // genitive, "marca" and not "marzec".
    window.tourPanel().TourDate.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(window.tourPanel().TourDate.text(), "5 marca 2024") << "the long date format";
}

// A lone y means the full year in the ICU pattern but has to become yyyy for Qt, while yy stays
// two digits. EEEE, the weekday name, becomes dddd. The quoted 'de' must pass untouched although d
// is a day field outside quotes. Only the first row names std::pair, which fixes the element type
// for the others.
TEST(PickerFormat, FollowsTheLongDatePatternOfTheLocale) {
    for (auto [icu, qt] : {std::pair{"d MMMM y", "d MMMM yyyy"},
                           {"MMMM d, y", "MMMM d, yyyy"},
                           {"d. MMMM y", "d. MMMM yyyy"},
                           {"y. MMMM d.", "yyyy. MMMM d."},
                           {"EEEE, d 'de' MMMM 'de' y", "dddd, d 'de' MMMM 'de' yyyy"},
                           {"dd.MM.yy", "dd.MM.yy"},
                           {"y年M月d日", "yyyy年M月d日"}}) {
        EXPECT_EQ(QtDateFormat(icu), QString::fromUtf8(qt)) << icu;
    }
    // The converted pattern is then used for real: Qt's text for 5 March 2024 must equal the one
    // LongDate makes for the same locale, so month names and punctuation have to agree, not just
    // the pattern letters.
    for (const char* locale : {"en_US", "de_DE", "pl_PL"}) {
        const RegionalDates regional = rach::testing::TestDates(locale);
        const QString shown =
            LocaleOf(regional.localeName() + ".UTF-8")
                .toString(QDate(2024, 3, 5), QtDateFormat(regional.longPattern()));
        // LongDate's bytes are converted from code page 1250 to UTF-8 before comparing, or letters
        // outside ASCII would differ.
        EXPECT_EQ(shown,
                  QString::fromStdString(Cp1250ToUtf8(regional.LongDate(*EncodeDate(2024, 3, 5)))))
            << locale;
    }
}

// The rows settle more than letters and digits: "Co?" and "a/" gain a stop too, while a text
// ending in a full stop or a closing bracket, and the empty text, stay as they are. "Żółć" ends in
// a letter outside ASCII and must be decoded from UTF-8 first, so that its last character is ć and
// not half of it.
TEST(ErrorBoxText, GetsAFullStopAfterALetterOrADigit) {
    for (auto [text, shown] : {std::pair{"Brak pliku", "Brak pliku."},
                               {"wiersz 4", "wiersz 4."},
                               {"Koniec.", "Koniec."},
                               {"Co?", "Co?."},
                               {"(a)", "(a)"},
                               {"a/", "a/."},
                               {"Żółć", "Żółć."},
                               {"", ""}}) {
        EXPECT_EQ(WithFullStop(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
}

}  // namespace
}  // namespace rach::testing
