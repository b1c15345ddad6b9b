// The tournament date box under the regional settings: it shows the long format, and takes what
// it shows, the short format and the other typed forms in the order of the short format; an
// impossible day is left as typed for the refusal, the date kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "app/date_box.h"
#include "app/widget_text.h"
#include "form_fixture.h"
#include "support/test_dates.h"

namespace rach::testing {
namespace {

struct BoxCase {
    const char* locale;
    const char* shown;               // 18 May 2026, UTF-8
    std::vector<const char*> typed;  // each read as 18 May 2026
    const char* impossible;
};

// What a user types: the box's own key handling, then Enter's or Tab's reading. Letters beyond
// ASCII come as the keys of another keyboard layout do, with their text only.
void Type(DateBox& box, const QString& text) {
    box.setFocus();
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(&box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    box.FinishTyping();
}

TEST(TourDateBox, ShowsTheLongFormatAndReadsTheTypedFormsOfTheRegionalSettings) {
    const BoxCase cases[] = {
        {"hu_HU",
         "2026. május 18.",
         {"2026. 05. 18.", "26. 5. 18.", "2026.05.18", "2026 5 18", "2026. máj. 18."},
         "2026. 02. 30."},
        {"ko_KR", "2026년 5월 18일", {"26. 5. 18.", "2026. 5. 18.", "26 5 18"}, "26. 2. 30."},
        {"pl_PL",
         "18 maja 2026",
         {"18.05.2026", "18.5.26", "18 5 2026", "2026-05-18"},
         "30.02.2026"},
        {"en_US", "May 18, 2026", {"5/18/26", "5/18/2026", "May 18 2026", "18.05.2026"}, "2/30/26"},
    };
    const QDate day(2026, 5, 18);
    const QDate before(2024, 3, 5);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.locale);
        const RegionalDates dates = TestDates(c.locale);
        DateBox box;
        box.SetRegionalDates(dates, TestToday());
        box.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        box.show();
        QApplication::setActiveWindow(&box);

        box.setDate(day);
        const QString shown = box.text();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        std::vector<QString> typed{shown};
        for (const char* text : c.typed) typed.push_back(QString::fromUtf8(text));
        for (const QString& text : typed) {
            box.setDate(before);
            Type(box, text);
            EXPECT_EQ(box.date(), day) << text.toStdString();
            EXPECT_EQ(box.UnreadText(), QString()) << text.toStdString();
        }

        box.setDate(before);
        Type(box, QString::fromUtf8(c.impossible));
        EXPECT_EQ(box.date(), before);
        EXPECT_EQ(box.UnreadText(), QString::fromUtf8(c.impossible));
    }
}

TEST(TourDateBox, ItsTipNamesFormsInTheOrderOfTheShortFormat) {
    for (auto [locale, tip] :
         {std::pair{"pl_PL", "Datę można też wpisać, np. 22.12.2026 albo 18 5 2024"},
          {"hu_HU", "Datę można też wpisać, np. 2026. 12. 22. albo 2024 5 18"},
          {"en_US", "Datę można też wpisać, np. 12/22/26 albo 5 18 2024"}}) {
        const RegionalDates dates = TestDates(locale);
        DateBox box;
        box.SetRegionalDates(dates, TestToday());
        EXPECT_EQ(box.toolTip(), QString::fromUtf8(tip)) << locale;
    }
}

using TourDateInWindowTest = FormTest;

// The box takes a typed date when the typing is done; an access key presses its button with the
// cursor still in the box.
TEST_F(TourDateInWindowTest, TheAccessKeyOfDodajTurniejTakesOrRefusesTheTypedDate) {
    Open();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    window.tourPanel().TourName.setText("Wpisany");
    window.tourPanel().TourDate.setFocus();
    QTest::keyClicks(&window.tourPanel().TourDate, "18.05.2024");
    // The access key clicks the button a moment later, as a mouse would.
    QTest::keyClick(&window.tourPanel().TourDate, Qt::Key_D, Qt::AltModifier);
    const auto& tours = window.currentPlayer()->tours;
    QTRY_COMPARE(tours.size(), 1u);
    ExpectNoMessage();
    EXPECT_EQ(ToWidgetDate(tours.back().date), QDate(2024, 5, 18));

    QTest::keyClicks(&window.tourPanel().TourDate, "30.02.2024");
    QTest::keyClick(&window.tourPanel().TourDate, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(dialogs.messages.size(), 1u);
    EXPECT_TRUE(TakeMessage().text.contains(QStringLiteral("„30.02.2024”")));
    EXPECT_EQ(tours.size(), 1u);
    EXPECT_EQ(window.tourPanel().TourDate.date(), QDate(2024, 5, 18)) << "the date kept";
    EXPECT_EQ(window.tourPanel().TourDate.text(), "30.02.2024") << "and the text typed";

    // A date chosen with the arrow keys replaces the text that was no date, and its mark.
    QTest::keyClick(&window.tourPanel().TourDate, Qt::Key_Up);
    EXPECT_TRUE(window.tourPanel().TourDate.UnreadText().isEmpty());
    EXPECT_NE(window.tourPanel().TourDate.text(), "30.02.2024");
    EXPECT_NE(window.tourPanel().TourDate.toolTip(), UnreadDateText("30.02.2024"));
}

}  // namespace
}  // namespace rach::testing
