// "Generuj rachowniki": the database and the site, or a "Błąd" message with the reason.

#include "form_fixture.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// The fixture opens a player whose records equal those of stat.dat, or differ from them by one
// added tournament. TourBack then does everything in one press: it writes the database, then the
// site, and shows one message. Tests block one of the two outputs on disk beforehand and check
// what was written, which panel stays visible and what closing the window still asks. Whether
// there were unsaved changes decides that last question, so the choice of opening helper matters.
class GenerationTest : public FormTest {
protected:
    TForm1& OpenJan() {
        WriteDatabase("Jan Żak\nwyniki\n1 1 Open\n5.03.2024\n132 Ewa Iks\n1 100 350 290 ");
        Open();
        return OpenPlayer("Jan Żak", "wyniki");
    }
    // Jan with a tournament more than stat.dat holds.
    TForm1& OpenJanWithAChange() {
        // Only the records in memory get the new tournament; the file keeps its single one until
        // TourBack is pressed.
        TForm1& window = OpenJan();
        window.tourPanel().TourName.setText("Puchar");
        window.tourPanel().TourAdd.click();
        return window;
    }

    // saved: stat.dat was written before the site failed.
    void ExpectGenerationRefused(const char* reasonPart, bool saved = true) {
        TForm1& window = *form;
        // This press both saves and generates, so a failure of either ends in the same message box
        // and leaves the tournament panel open.
        window.tourPanel().TourBack.click();
        const ShownMessage message = TakeMessage();
        EXPECT_EQ(message.caption, "Błąd");
        EXPECT_EQ(message.buttons, MessageButtons::ok);
        // Only a part of the text is compared, here the name of the file or folder that could not
        // be written.
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(reasonPart)))
            << message.text.toStdString();
        EXPECT_FALSE(window.siteGenerated());
        EXPECT_EQ(VisiblePanel(), &window.tourPanel());
        if (!saved) {
            // No answer is queued, so the question falls back to its default and the window stays
            // open.
            EXPECT_FALSE(window.close()) << "Anuluj, the default";
            EXPECT_EQ(TakeMessage().text, "Zmiany nie zostały zapisane.");
            return;
        }
        // Closing still asks, saying that only the site is missing: stat.dat was saved.
        dialogs.answers.push_back(MessageAnswer::no);
        // The answer no keeps the window open, and it is the default too, so the missing site is
        // not given up by a careless key press.
        EXPECT_FALSE(window.close());
        const ShownMessage question = TakeMessage();
        EXPECT_EQ(question.caption, "Koniec");
        EXPECT_TRUE(
            question.text.startsWith("Zmiany są zapisane w stat.dat, ale rachowniki nie "
                                     "zostały jeszcze utworzone."))
            << question.text.toStdString();
        EXPECT_EQ(question.defaultAnswer, MessageAnswer::no);
    }
};

TEST_F(GenerationTest, WritesTheDatabaseAndTheSiteAndSaysWhere) {
    TForm1& window = OpenJan();
    window.tourPanel().TourName.setText("Puchar");
    window.tourPanel().TourDate.setDate(QDate(2024, 3, 20));
    window.tourPanel().TourAdd.click();
    window.tourPanel().TourBack.click();
    const ShownMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Rachowniki dla gracza Jan Żak zostały utworzone w katalogu: wyniki.");
    EXPECT_EQ(message.caption, "Informacja");
    EXPECT_EQ(message.buttons, MessageButtons::ok);
    EXPECT_TRUE(window.siteGenerated());
    EXPECT_EQ(VisiblePanel(), &window.mainPanel());

    // The number of tournaments has grown from 1 to 2. "0 Puchar" is a tournament without games,
    // and its rating of 0 closes the file with a trailing blank. Days have no leading zero, as in
    // 5.03.2024.
    EXPECT_EQ(ReadBytes(start / "stat.dat"),
              Cp("Jan Żak\r\nwyniki\r\n2 1 Open\r\n5.03.2024\r\n132 Ewa Iks\r\n1 100 350 290 0 "
                 "Puchar\r\n20.03.2024\r\n0 "));
    for (const char* page :
         {"index.html", "players/index.html", "stats/index.html", "stats/tours.html"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(start / "wyniki" / page)) << page;
    }
}

TEST_F(GenerationTest, APlayerWithoutTournamentsGetsASiteButNoPlaceInTheDatabase) {
    OpenJan();
    form->tourPanel().TourBack.click();
    // Jan's message is taken here so that the next one can only be Ola's. His successful
    // generation also leads back to the panel where another player can be opened.
    TakeMessage();
    OpenPlayer("Ola", "ola");
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().text, "Rachowniki dla gracza Ola zostały utworzone w katalogu: ola.");
    EXPECT_TRUE(std::filesystem::is_regular_file(start / "ola" / "index.html"));
    // A player without tournaments is left out when the file is written, although the site is
    // made.
    EXPECT_EQ(ReadBytes(start / "stat.dat").find("Ola"), std::string::npos);
}

TEST_F(GenerationTest, ABlockedSiteRootIsAnErrorWithoutInformacja) {
    OpenJanWithAChange();
    // A file that bears the folder's name keeps the folder from being created. The database is not
    // affected, so the save before it succeeds.
    WriteBytes(start / "wyniki", "a file where the site should go");
    ExpectGenerationRefused("wyniki");
}

TEST_F(GenerationTest, ABlockedSiteRootWithNothingChangedLeavesNothingToAskAtClosing) {
    // The records are those of stat.dat, as loaded: no site of them was lost.
    OpenJan();
    WriteBytes(start / "wyniki", "a file where the site should go");
    form->tourPanel().TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Błąd");
    // No answer is queued and no message is expected: the window closes at once.
    EXPECT_TRUE(form->close());
    ExpectNoMessage();
}

TEST_F(GenerationTest, AFailedSaveStopsBeforeTheSite) {
    OpenJanWithAChange();
    // A folder in place of stat.dat cannot be written as a file. The swap comes after opening,
    // because the real file had to be loaded first.
    std::filesystem::remove(start / "stat.dat");
    std::filesystem::create_directory(start / "stat.dat");
    ExpectGenerationRefused("stat.dat", false);
    EXPECT_FALSE(std::filesystem::exists(start / "wyniki")) << "no site without a saved database";
}

}  // namespace
}  // namespace rach::testing
