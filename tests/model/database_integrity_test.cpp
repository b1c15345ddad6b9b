// stat.dat as a whole: a cut or damaged file is refused with its line, and a file from other
// regional settings still reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/database.h"
#include "platform/file_io.h"
#include "platform/regional_dates.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const RegionalDates& Polish() {
    static const RegionalDates dates = testing::TestDates("pl_PL");
    return dates;
}

// Two players as the writer writes them: tournaments with and without games, a negative number.
const std::string kFile =
    "Ewa Iks\r\newa\r\n2 2 Turniej A\r\n5.03.2024\r\n120 Adam Zet\r\n1 110 350 290 Ola Ygrek\r\n"
    "2 130 280 -400 0 Turniej B\r\n6.03.2024\r\n0 Jan Zed\r\njan\r\n1 1 Turniej C\r\n"
    "7.03.2024\r\n95 Ewa Iks\r\n1 120 300 200 ";

std::string Damage(const std::string& bytes) {
    try {
        ParseDatabase(bytes, Polish());
    } catch (const DatabaseError& error) {
        return "line " + std::to_string(error.line()) + ": " + error.what();
    }
    return {};
}

TEST(DatabaseIntegrity, EveryPrefixIsRefusedOrIsWhatTheWriterWrites) {
    ASSERT_EQ(FormatDatabase(ParseDatabase(kFile, Polish()), Polish()), kFile);
    for (std::size_t length = 0; length <= kFile.size(); ++length) {
        const std::string prefix = kFile.substr(0, length);
        try {
            const Players players = ParseDatabase(prefix, Polish());
            EXPECT_EQ(FormatDatabase(players, Polish()), prefix)
                << "a prefix of " << length << " bytes read as other records";
        } catch (const DatabaseError& error) {
            EXPECT_GT(error.line(), 0u) << length;
        }
    }
}

TEST(DatabaseIntegrity, CutAndDamagedFilesStopTheLoadNamingTheLine) {
    std::string crOnly = kFile;
    for (std::size_t p; (p = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(p + 1, 1);
    std::string oneLine = kFile;
    for (std::size_t p; (p = oneLine.find("\r\n")) != std::string::npos;)
        oneLine.replace(p, 2, " ");
    const struct {
        std::string bytes;
        std::size_t line;
        const char* reason;
    } cases[] = {
        {crOnly, 1, "urywa się"},
        {oneLine, 1, "urywa się"},
        {kFile.substr(0, kFile.size() - 3), 14, "urywa się"},            // "300 2" of "300 200 "
        {kFile.substr(0, kFile.size() - 1), 14, "urywa się"},            // without the last blank
        {kFile.substr(0, kFile.find("Ola Ygrek") + 3), 6, "urywa się"},  // inside a name
        {kFile.substr(0, kFile.find("jan\r\n")), 10, "urywa się"},       // no directory line
        {kFile.substr(0, kFile.find("1 Turniej C")), 11, "oczekiwano liczby, a plik"},
        {"Ewa\r\newa\r\n-1 Jan\r\njan\r\n1 0 T\r\n5.03.2024\r\n0 ", 3, "ujemna liczba turniejów"},
        {"Ewa\r\newa\r\n1 -1 T\r\n5.03.2024\r\n0 ", 3, "ujemna liczba partii"},
        // Bytes that no record can begin with: zeros, a control byte after the last record.
        {std::string(4096, '\0'), 1, "bajt 0x00 tam, gdzie powinien zaczynać się zapis gracza"},
        {kFile + "\r\n" + std::string(100, '\0') + "\r\n", 15, "bajt 0x00"},
        {kFile + "\r\n\r\n\t\x1a\x02\r\n", 16, "bajt 0x1A"},  // more than DOS's end mark
        {" \r\n\t\r\n", 1, "nie zawiera żadnego gracza"},
        // A directory the system would see as another name: cut at a NUL, or refused.
        {"Ewa\r\n..\0x/..\0y/ofiara\r\n0 "s, 2, "znak sterujący \\x00"},
        {"Ewa\r\new\ta\r\n0 ", 2, "katalog rachowników zawiera znak sterujący \\x09"},
        {kFile.substr(0, kFile.find("jan\r\n")) + "j\x1f" + kFile.substr(kFile.find("an\r\n1 1")),
         10, "znak sterujący \\x1F"},
        // An empty name and directory, then a control byte where the count is read.
        {"\r\n\r\n\x01"
         "1 0 T\r\n5.03.2024\r\n0 ",
         3, "oczekiwano liczby"},
    };
    for (const auto& c : cases) {
        const std::string damage = Damage(c.bytes);
        EXPECT_EQ(damage.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.bytes << " -> " << damage;
        EXPECT_NE(damage.find("w wierszu " + std::to_string(c.line) + ": "), std::string::npos)
            << damage;
        EXPECT_NE(damage.find(c.reason), std::string::npos) << damage;
    }
    // Line ends and blanks after the last record are no damage, nor is the Ctrl+Z with which
    // old DOS editors end a file.
    EXPECT_EQ(ParseDatabase(kFile + "\r\n \t\r\n", Polish()), ParseDatabase(kFile, Polish()));
    EXPECT_EQ(ParseDatabase(kFile + "\r\n\x1a", Polish()), ParseDatabase(kFile, Polish()));
}

// check counts what a load would hold and refuses what a load refuses, with the same message.
TEST(DatabaseIntegrity, CountingReadsAndRefusesEveryFileAsTheLoadDoes) {
    testing::ScratchDirectory directory;
    std::string dates = kFile;
    dates.replace(dates.find("6.03.2024"), 9, "3/6/2024");
    std::vector<std::string> files = {dates, std::string(4096, '\0'), kFile + "\r\n\x02",
                                      "Ewa\r\newa\r\n1 -1 T\r\n5.03.2024\r\n0 "};
    for (std::size_t length = 0; length <= kFile.size(); ++length)
        files.push_back(kFile.substr(0, length));
    const auto outcome = [&](auto read) {
        try {
            return read();
        } catch (const DatabaseError& error) {
            return std::to_string(error.line()) + ": " + error.what();
        }
    };
    for (const std::string& file : files) {
        rach::testing::WriteBytes(DatabasePath(directory.path()), file);
        const std::string loaded = outcome([&] {
            State state;
            state.startDirectory = directory.path();
            LoadDatabase(state, Polish());
            std::size_t tours = 0, games = 0;
            for (const Player_& player : state.players) {
                tours += player.tours.size();
                for (const Tour_& tour : player.tours) games += tour.games.size();
            }
            return std::to_string(state.players.size()) + " " + std::to_string(tours) + " " +
                   std::to_string(games);
        });
        const std::string counted = outcome([&] {
            const DatabaseCounts counts = CountDatabase(directory.path(), Polish());
            return std::to_string(counts.players) + " " + std::to_string(counts.tours) + " " +
                   std::to_string(counts.games);
        });
        EXPECT_EQ(counted, loaded) << file;
    }
    EXPECT_EQ(outcome([&] {
                  rach::testing::WriteBytes(DatabasePath(directory.path()), kFile);
                  const DatabaseCounts counts = CountDatabase(directory.path(), Polish());
                  return std::to_string(counts.players) + " " + std::to_string(counts.tours) + " " +
                         std::to_string(counts.games);
              }),
              "2 3 3");
}

TEST(DatabaseIntegrity, RecordsThatBeginWithControlBytesOrEmptyFieldsStillRead) {
    // Names and directories are written as typed, whatever bytes they begin with; reading
    // trims them.
    Players typed = ParseDatabase(kFile, Polish());
    typed.front().name = std::string("\0\x01\tEwa Iks", 10);
    typed.back().name = std::string(1, '\0');
    typed.back().directory = "\x1b";
    Players expected = ParseDatabase(kFile, Polish());
    expected.back().name.clear();
    expected.back().directory.clear();
    EXPECT_EQ(ParseDatabase(FormatDatabase(typed, Polish()), Polish()), expected);
    EXPECT_EQ(ParseDatabase(std::string("\0\x1b ", 3) + kFile, Polish()),
              ParseDatabase(kFile, Polish()));
    EXPECT_TRUE(ParseDatabase("", Polish()).empty());
}

TEST(DatabaseIntegrity, ADamagedDateLineIsQuotedShortWithItsLineNumber) {
    const std::string line = "7\x01\x1b" + std::string(50'000'000, '7');
    const std::string damage = Damage("Ewa\r\newa\r\n1 0 Turniej\r\n" + line + "\r\n0 ");
    EXPECT_LT(damage.size(), 300u);
    EXPECT_NE(damage.find("'7\\x01\\x1B777"), std::string::npos) << damage;
    EXPECT_NE(damage.find("7…'"), std::string::npos) << damage;
    EXPECT_NE(damage.find("w wierszu 4"), std::string::npos) << damage;
}

TEST(DatabaseIntegrity, AFileFromOtherRegionalSettingsStillReads) {
    const Players polish = ParseDatabase(kFile, Polish());
    for (const char* locale : {"en_US", "ja_JP", "de_DE", "ar_EG", "xx_YY"})
        EXPECT_EQ(ParseDatabase(kFile, testing::TestDates(locale)), polish) << locale;
    // Year first reads everywhere.
    std::string iso = kFile;
    iso.replace(iso.find("5.03.2024"), 9, "2024-03-05");
    EXPECT_EQ(ParseDatabase(iso, testing::TestDates("en_US")), polish);

    // A date in another format than the lines before, or in none, does not match; the file is
    // not called damaged.
    std::string mixed = kFile;
    mixed.replace(mixed.find("6.03.2024"), 9, "3/6/2024");
    const std::string damage = Damage(mixed);
    EXPECT_NE(damage.find("data '3/6/2024' w wierszu 8 ma inny format niż daty wcześniejszych "
                          "wierszy (d.MM.y, d.M.y)"),
              std::string::npos)
        << damage;
    EXPECT_EQ(damage.find("uszkodzony"), std::string::npos) << damage;
    for (const std::string date : {"32.13.2024", ""}) {
        const std::string message = Damage("Ewa\r\newa\r\n1 0 Turniej\r\n" + date + "\r\n0 ");
        EXPECT_NE(message.find("data '" + date + "' w wierszu 4 nie pasuje"), std::string::npos)
            << message;
    }
}

}  // namespace
}  // namespace rach
