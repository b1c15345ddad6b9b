// "Wczytaj turniej dla wszystkich…" on MainPanel with scripted answers.

#include "app/widget_text.h"
#include "form_fixture.h"
#include "model/database.h"
#include "support/file_bytes.h"

namespace rach::testing {
namespace {

// Runs one tournament listing into the records of several players at once and compares the player
// list before and after. OpenClub writes the database and the listing and opens the window;
// ClubImport then queues the file and the answer to the tournament box and clicks, so a test opens
// first and queues its own yes or no before the call. Messages collect in dialogs and are taken or
// cleared between steps, because later checks count them. The listing has sections for two of the
// three players, and its last line has letters where the rating stands.
const std::string kListing =
    "1 Jan Kowalski 145\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 5 2 Ewa Iks 130 W 350:290\n\n"
    "2 Ewa Iks 130\nRn St Pl Przeciwnik Rank Wynik\n\n"
    "--------------------------------------------------------------\n"
    "1 5 1 Jan Kowalski 145 P 290:350\n"
    "2 5 1 Jan Kowalski xyz P 290:350\n\n";

class ClubImportTest : public FormTest {
protected:
    // Gives all three players the same tournament of 5 March 2024, so that an import dated 1 March
    // has a later one to be placed before. The database is written before Open because the
    // window's players come from it.
    TForm1& OpenClub() {
        const Tour_ open{"Open",
                         *EncodeDate(2024, 3, 5),
                         132,
                         {{.opponent = "Stara Gra",
                           .round = 2,
                           .opponentRank = 100,
                           .score = 1,
                           .opponentScore = 2}}};
        WriteBytes(start / "stat.dat", FormatDatabase({{"Jan Kowalski", "jan", {open}},
                                                       {"Ewa Iks", "ewa", {open}},
                                                       {"Ola Ygrek", "ola", {open}}},
                                                      dates));
        WriteBytes(start / "wyniki.txt", kListing);
        return Open();
    }
    // Clicks the button with the listing and the tournament's name and day given.
    void ClubImport(const QString& name) {
        dialogs.files.push_back(QString::fromStdString(PathText(start / "wyniki.txt")));
        dialogs.tours.push_back(TourAnswer{name, QDate(2024, 3, 1), QString()});
        form->mainPanel().ClubImport.click();
    }
};

TEST_F(ClubImportTest, NoChangesNothingAndYesAddsTheTournamentToEachPlayer) {
    TForm1& window = OpenClub();
    EXPECT_EQ(window.mainPanel().ClubImport.text(),
              QStringLiteral("&Wczytaj turniej dla wszystkich…"));
    const Players before = window.state().players;
    dialogs.answers.push_back(MessageAnswer::no);
    ClubImport("Puchar");
    ASSERT_EQ(dialogs.tourQuestions.size(), 1u);
    EXPECT_EQ(dialogs.tourQuestions.front().initial.date, ToWidgetDate(TestToday()));
    const ShownMessage question = TakeMessage();
    EXPECT_EQ(question.caption, "Potwierdzenie");
    EXPECT_EQ(question.buttons, MessageButtons::yesNo);
    EXPECT_EQ(question.defaultAnswer, MessageAnswer::no);
    // The counts come from the section under each name: Jan's single game line is read, while of
    // Ewa's two the one with xyz for a rating is skipped. Ola has no section and is not named, so
    // the question counts 2 players.
    EXPECT_EQ(question.text,
              "Turniej „Puchar”, 1 marca 2024\n\n"
              "Jan Kowalski (jan): nowy turniej, partii: 1, pominiętych wierszy: 0\n"
              "Ewa Iks (ewa): nowy turniej, partii: 1, pominiętych wierszy: 1\n"
              "\nCzy dodać turniej tym graczom (2)?");
    EXPECT_EQ(window.state().players, before);
    EXPECT_TRUE(window.siteGenerated()) << "nothing to lose: closing does not ask";

    dialogs.answers.push_back(MessageAnswer::yes);
    ClubImport("Puchar");
    // The question of the refused import was already taken off the list, so these two are the
    // second import's question and its report.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().caption, "Informacja") << "what was added is told";
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(
        "Turniej „Puchar” wczytano dla graczy: 2, partii: 2."))
        << dialogs.messages.back().text.toStdString();
    dialogs.messages.clear();
    const Players& after = window.state().players;
    // The first number is the player's place in the list, the second the rating that heads their
    // section: 145 and 130, not the 132 of the tournament they already had.
    for (const auto& [player, rank] : {std::pair{0, 145}, {1, 130}}) {
        const Player_& changed = *std::next(after.begin(), player);
        ASSERT_EQ(changed.tours.size(), 2u);
        EXPECT_EQ(changed.tours.front().name, "Puchar") << "placed before the later tournament";
        EXPECT_EQ(changed.tours.front().rank, rank);
        EXPECT_EQ(changed.tours.front().games.size(), 1u);
    }
    EXPECT_EQ(after.back(), before.back()) << "no section: unchanged";
    EXPECT_FALSE(window.close()) << "closing asks before the changes are lost";
    EXPECT_EQ(TakeMessage().caption, "Koniec");
}

TEST_F(ClubImportTest, ACancelledBoxOrNoNameChangesNothing) {
    TForm1& window = OpenClub();
    const Players before = window.state().players;
    // The file is picked but the box for name and day is given up, which ends the import without a
    // message.
    dialogs.files.push_back(QString::fromStdString(PathText(start / "wyniki.txt")));
    dialogs.tours.push_back(std::nullopt);
    window.mainPanel().ClubImport.click();
    ExpectNoMessage();
    ClubImport("");
    EXPECT_EQ(TakeMessage().text, "Proszę podać nazwę turnieju");
    EXPECT_EQ(window.state().players, before);
}

// A listing of none of the database's players and a file that is no listing are told apart.
TEST_F(ClubImportTest, AFileThatIsNoListingIsToldSo) {
    OpenClub();
    const Players before = form->state().players;
    // The first file is well formed, but its only section is Adam Zet's; Ewa stands there just as
    // his opponent, which does not make the game hers. The second has no section at all.
    const std::pair<std::string, const char*> files[] = {
        {"1 Adam Zet 120\nRn St Pl Przeciwnik Rank Wynik\n\n" + std::string(62, '-') +
             "\n1 5 2 Ewa Iks 130 W 350:290\n\n",
         "W pliku nie ma partii żadnego gracza z bazy."},
        {"Zdjęcie z turnieju w załączniku.\n",
         "Plik „wyniki.txt” to nie jest lista turniejowa: nie ma w nim żadnej sekcji gracza "
         "(wiersza z numerem, imieniem i nazwiskiem oraz rankingiem nad linią z kresek). Baza "
         "pozostała bez zmian."},
    };
    for (const auto& [bytes, text] : files) {
        WriteBytes(start / "wyniki.txt", bytes);
        ClubImport("Puchar");
        const ShownMessage message = TakeMessage();
        EXPECT_EQ(message.text.toStdString(), text);
        EXPECT_EQ(message.caption, "Uwaga");
        EXPECT_EQ(form->state().players, before);
    }
}

}  // namespace
}  // namespace rach::testing
