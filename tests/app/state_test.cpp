// Which panel shows, and what moves between them; closing.

#include "app/start_directory.h"
#include "form_fixture.h"

namespace rach::testing {
namespace {

const QString kCloseQuestion = QStringLiteral("Zmiany nie zostały zapisane.");

using PanelStateTest = FormTest;

TEST_F(PanelStateTest, StartsOnMainPanelWithTheDatabaseLoaded) {
    WriteDatabase("Ewa Iks\newa\n1 0 Turniej A\n5.03.2024\n0 Jan Zed\njan\n0 ");
    TForm1& window = Open();
    EXPECT_EQ(window.windowTitle(), "Rachowniki — " + FolderText(start));
    EXPECT_EQ(VisiblePanel(), &window.MainPanel);
    EXPECT_TRUE(window.state().siteGenerated);
    EXPECT_EQ(window.state().startDirectory, PathText(start));
    ASSERT_EQ(window.PlayerCB.count(), 2);
    EXPECT_EQ(window.PlayerCB.itemText(0), "Ewa Iks");
    EXPECT_EQ(window.PlayerCB.itemText(1), "Jan Zed");
    EXPECT_EQ(window.PlayerCB.currentText(), "") << "no entry chosen at the start";
    EXPECT_EQ(window.Directory.text(), "");
}

TEST_F(PanelStateTest, WalksThroughEveryPanelAndBack) {
    TForm1& window = OpenPlayer("Jan Kowalski", "jan");
    EXPECT_FALSE(window.state().siteGenerated);
    EXPECT_EQ(window.TourPlayer.text(), "Jan Kowalski");

    window.TourGames.click();  // no tournament selected
    EXPECT_EQ(VisiblePanel(), &window.TourPanel);
    window.TourName.setText("Turniej");
    window.TourAdd.click();
    window.TourGames.click();
    EXPECT_EQ(VisiblePanel(), &window.GamesPanel);
    window.PlayerRank.setText("120");
    window.GamesOK.click();
    EXPECT_EQ(VisiblePanel(), &window.TourPanel);
    window.TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    EXPECT_EQ(VisiblePanel(), &window.MainPanel);
    EXPECT_TRUE(window.state().siteGenerated);
    EXPECT_EQ(window.PlayerCB.currentText(), "Jan Kowalski");
    EXPECT_EQ(window.Directory.text(), "jan");
}

TEST_F(PanelStateTest, ClosingAsksWhileTheSiteIsNotGenerated) {
    enum class Panel { tours, games };
    for (Panel panel : {Panel::tours, Panel::games}) {
        for (MessageAnswer answer : {MessageAnswer::no, MessageAnswer::yes}) {
            SCOPED_TRACE(::testing::Message()
                         << (panel == Panel::tours ? "TourPanel" : "GamesPanel")
                         << (answer == MessageAnswer::yes ? " Zakończ" : " Anuluj"));
            form.reset();
            TForm1& window = OpenPlayer("Jan", "jan");
            window.TourName.setText("Turniej");
            window.TourAdd.click();
            if (panel == Panel::games) {
                window.TourGames.click();
                window.Opponent.setText("Ewa Iks");
                window.PlayerRank.setText("77");
            }
            const QFrame* before = VisiblePanel();
            if (answer == MessageAnswer::yes) dialogs.choices.push_back(1);
            const bool closed = window.close();
            const ShownMessage question = TakeMessage();
            EXPECT_EQ(question.text, kCloseQuestion);
            EXPECT_EQ(question.caption, "Koniec");
            ASSERT_FALSE(dialogs.choiceBoxes.empty());
            EXPECT_EQ(dialogs.choiceBoxes.back().buttons,
                      (QStringList{"Zapisz i zakończ", "Zakończ bez zapisywania", "Anuluj"}));
            EXPECT_EQ(dialogs.choiceBoxes.back().defaultButton, 2) << "Enter and Escape: Anuluj";
            EXPECT_EQ(closed, answer == MessageAnswer::yes);
            EXPECT_EQ(window.isVisible(), answer == MessageAnswer::no);
            if (answer == MessageAnswer::no) {
                EXPECT_EQ(VisiblePanel(), before);
                EXPECT_EQ(window.TourName.text(), "Turniej");
                if (panel == Panel::games) {
                    EXPECT_EQ(window.Opponent.text(), "Ewa Iks");
                    EXPECT_EQ(window.PlayerRank.text(), "77");
                }
            }
            EXPECT_FALSE(std::filesystem::exists(start / "stat.dat")) << "closing never saves";
        }
    }
}

TEST_F(PanelStateTest, ExitEndsWithoutAQuestionAtStartAndAfterAGeneration) {
    TForm1& window = Open();
    window.Exit.click();
    EXPECT_FALSE(window.isVisible());
    ExpectNoMessage();

    form.reset();
    OpenPlayer("Jan", "jan");
    form->TourBack.click();
    EXPECT_EQ(TakeMessage().caption, "Informacja");
    form->Exit.click();
    EXPECT_FALSE(form->isVisible());
    ExpectNoMessage();
}

class GuardedForm : public TForm1 {
public:
    using TForm1::RunGuarded;
    using TForm1::TForm1;
};

TEST_F(PanelStateTest, AnErrorEscapingAHandlerGoesToTheErrorBoxAndTheProgramGoesOn) {
    GuardedForm window(dialogs, dates, LoadStartState(PathText(start), dates), &TestToday,
                       &TestNow);
    window.show();
    window.RunGuarded([] { throw std::runtime_error("Coś poszło nie tak"); });
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes.front(), "Coś poszło nie tak");
    EXPECT_TRUE(window.isVisible());
    window.PlayerCB.setEditText("Jan");
    window.Directory.setText("jan");
    window.MakeStats.click();
    EXPECT_TRUE(window.TourPanel.isVisible());
    EXPECT_TRUE(window.close()) << "a player opened is no change";
    ExpectNoMessage();
}

}  // namespace
}  // namespace rach::testing
