// Dates that every page can carry whatever the locale, directory texts that stay inside the start
// directory, and the database lock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/database_lock.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

TEST(DatesInAnyLocale, AreGregorianInLatinDigitsWithoutDirectionMarks) {
    const DateTime day = EncodeDate(2024, 3, 5).value();
    const struct {
        const char* locale;
        const char* shortText;  // the locale's order and separators
    } cases[] = {{"ar_EG", "5/3/2024"},
                 {"ar_SA", "5/3/2024"},
                 {"th_TH", "5/3/24"},
                 {"fa_IR", "2024/3/5"},
                 {"he_IL", "5.3.2024"}};
    for (const auto& c : cases) {
        const RegionalDates dates = testing::TestDates(c.locale);
        EXPECT_EQ(dates.ShortDate(day), c.shortText) << c.locale;
        const std::string longDate = dates.LongDate(day);
        // Month names without a Windows-1250 form give the day in digits, not question marks.
        EXPECT_EQ(longDate.find('?'), std::string::npos) << c.locale << ": " << longDate;
        EXPECT_NE(longDate.find("24"), std::string::npos) << c.locale << ": " << longDate;
        EXPECT_EQ(longDate.find("2567"), std::string::npos) << "Buddhist era: " << longDate;
        for (const std::string& text : {dates.ShortDate(day), longDate, dates.shortPattern()})
            for (const unsigned char byte : text) EXPECT_LT(byte, 0x80) << c.locale << ": " << text;
    }
}

TEST(DirectoryText, ThatCouldLeadOutsideTheStartDirectoryIsRefused) {
    for (const char* text : {"..", "../x", "a/../b", "a\\..\\..\\b", "a/..", "/etc", "\\x", "C:\\x",
                             "c:", "a:b", ". .", "...", "a/ ../b"})
        EXPECT_NE(DirectoryTextProblem(text), "") << text;
    for (const char* text :
         {"wyniki", "a/b", "a\\b\\c", ".", "./a", "a.b", "..a", "a..", ".hidden"})
        EXPECT_EQ(DirectoryTextProblem(text), "") << text;
    // The bytes the system sees: a NUL cuts "..<NUL>x" to "..", another control byte is refused.
    using namespace std::string_literals;
    for (const std::string& text : {"..\0x/..\0y/ofiara"s, "a\0"s, "a\tb"s, "a/\x1f"s, "\n"s}) {
        const std::string problem = DirectoryTextProblem(text);
        EXPECT_NE(problem.find("znak sterujący \\x"), std::string::npos) << problem;
    }
    EXPECT_EQ(DirectoryTextProblem("a\x7f b\xb9"), "") << "DEL and letters are names";
}

// Gives each test its own empty directory, so locks of parallel runs do not meet. The leading ::
// is needed because inside rach the name testing finds rach::testing, where TestDates lives.
class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rachowniki-lock-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's writable
        // buffer.
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(LockTest, ASecondHolderIsToldWhoHoldsTheDatabase) {
    const fs::path database = dir_ / "stat.dat";
    {
        // The inner block ends the life of this lock before the directory is checked. The database
        // file itself is not created: a lock needs only its path.
        const DatabaseLock first(database);
        EXPECT_TRUE(fs::exists(first.lockFile()));
        try {
            // A second lock is refused even within the same process, which is why the holder
            // reported is the test's own process id.
            const DatabaseLock second(database);
            ADD_FAILURE() << "two holders at once";
        } catch (const DatabaseInUse& error) {
            EXPECT_EQ(error.holder(), static_cast<long>(::getpid()));
            EXPECT_NE(std::string(error.what()).find("proces " + std::to_string(::getpid())),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(database.string()), std::string::npos);
        }
    }
    // Released with its holder, and no lock file is left behind.
    EXPECT_TRUE(fs::is_empty(dir_));
    // Taking the lock again shows that the first one was fully released. The lock file's name is
    // the whole database name with ".lock" added, stat.dat.lock, so the extension is not replaced.
    const DatabaseLock again(database);
    EXPECT_EQ(again.lockFile(), fs::path(database.string() + ".lock"));
}

}  // namespace
}  // namespace rach
