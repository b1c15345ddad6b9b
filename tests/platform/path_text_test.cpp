// The rules for a directory typed for a player, the same on every system: what it may not be,
// and when two directory texts name one site folder as Windows compares folders. And the two
// ways between a path and its text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

std::string Cp(const char* utf8) { return *Utf8ToCp1250(utf8); }

TEST(DirectoryRules, TypedDirectoryProblemsAreTheSameOnEverySystem) {
    struct Case {
        const char* typed;
        const char* reason;  // a part of the reason; "" when the text may be used
    };
    const std::string longName(256, 'a');
    const Case cases[] = {
        {"wyniki", ""},
        {"wyniki/paweł", ""},
        {"wyniki\\paweł\\2024", ""},
        {"./wyniki", ""},
        {"a.b", ""},
        {"../x", "„..”"},
        {"/x", "bezwzględna"},
        {"C:x", "dysku"},
        {"con", "nazwa urządzenia"},
        {"wyniki/Lpt1.txt", "nazwa urządzenia"},
        {"NUL ", "nazwa urządzenia"},
        {"com0", ""},
        {"a<b", "znak"},
        {"a|b", "znak"},
        {"a?", "znak"},
        {"wyniki.", "kropką lub spacją"},
        {"wyniki /pawel", "kropką lub spacją"},
    };
    for (const Case& c : cases) {
        const std::string problem = TypedDirectoryProblem(Cp(c.typed));
        if (*c.reason == '\0')
            EXPECT_EQ(problem, "") << c.typed;
        else
            EXPECT_NE(problem.find(c.reason), std::string::npos) << c.typed << ": " << problem;
    }
    EXPECT_NE(TypedDirectoryProblem("a/" + longName).find("255"), std::string::npos);
    EXPECT_EQ(TypedDirectoryProblem("a/" + longName.substr(1)), "");
    EXPECT_NE(TypedDirectoryProblem(std::string("a\x01")), "");
}

TEST(DirectoryRules, OneSiteFolderAsWindowsComparesFolders) {
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"wyniki", "wyniki", true},
        {"Wyniki", "wyniki", true},
        {"ŻAK", "żak", true},
        {"wyniki/pawel", "wyniki\\pawel", true},
        {"wyniki/pawel", "./wyniki//pawel/", true},
        {"wyniki.", "wyniki", true},
        {"wyniki ", "wyniki", true},
        {"wyniki", "wyniki2", false},
        {"wyniki/pawel", "wyniki", false},
        {"pawel/wyniki", "wyniki/pawel", false},
        {"zak", "żak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteFolderKey(Cp(c.first)) == SiteFolderKey(Cp(c.second)), c.same)
            << c.first << " / " << c.second;
}

// Folder names as users give them: the system must see the letters (not the bytes of a code
// page), and what it lists must come back as the text that went in. On Windows the path holds
// UTF-16, so each name crosses between the encodings both ways.
TEST(PathTexts, ANameReachesTheSystemAndComesBackAsItWent) {
    namespace fs = std::filesystem;
    testing::ScratchDirectory scratch{"path-text"};
    const char* const names[] = {
        "Zapisy klubu", "Łódź – sezon 2024", "zażółć gęślą jaźń", "ŚLĄSK Ę",
        "kości 🎲",  // outside the Basic Multilingual Plane: a surrogate pair in UTF-16
    };
    for (const std::string name : names) {
        const fs::path folder = scratch.path() / PathFromUtf8(name);
        ASSERT_TRUE(fs::create_directory(folder)) << name;
        testing::WriteBytes(folder / "stat.dat", name);
        std::size_t found = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
            if (PathText(entry.path().filename()) == name) ++found;
        EXPECT_EQ(found, 1u) << name;
        EXPECT_EQ(PathText(folder.filename()), name);
        EXPECT_EQ(PathFromUtf8(PathText(folder)), folder);
        std::string bytes;
        std::string problem;
        EXPECT_EQ(ReadWholeFile(PathFromUtf8(PathText(folder)) / "stat.dat", bytes, problem),
                  ReadStatus::ok)
            << name << ": " << problem;
        EXPECT_EQ(bytes, name);
    }
}

}  // namespace
}  // namespace rach
