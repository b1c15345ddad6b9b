/*
 * Checks how the folder for the user's data is chosen from a set of sources: the system's known
 * documents folder, the text of the XDG user directories file, an environment value and the home
 * folder. The sources are plain fields filled in by each test, so DataFolderFrom can be tried with
 * the values of another system and without touching the real environment.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace rach {
namespace {

namespace fs = std::filesystem;

// The known folder wins although the other sources are set as well. The expected path is joined
// with the / operator, so the test also holds where a backslash is no separator.
TEST(DataFolder, WindowsTakesItsDocumentsKnownFolder) {
    DataFolderSources sources;
    sources.knownDocuments = fs::path("C:\\Users\\Ala\\Documents");
    sources.home = fs::path("C:\\Users\\Ala");
    sources.xdgDocumentsDir = "/elsewhere";
    EXPECT_EQ(DataFolderFrom(sources), fs::path("C:\\Users\\Ala\\Documents") / "Rachowniki");
}

TEST(DataFolder, XdgDocumentsAsXdgUserDirReadsThem) {
    // The field userDirs holds the contents of the file, not its path.
    struct Case {
        const char* userDirs;
        const char* environment;
        const char* expected;
    };
    // A value that means the home folder itself still counts as an answer: with "$HOME/" in the
    // file, "/env/dok" is not used. A line with an unclosed quote or another key, such as
    // XDG_DOCUMENTS_DIRS, is passed over, and of two valid lines the later one counts.
    for (const Case& c : {
             Case{"", "", "/home/ala/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n", "", "/home/ala/Dokumenty/Rachowniki"},
             Case{"# comment\r\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\r\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Moje \\\"dokumenty\\\"\"\r\n",
                  "", "/home/ala/Moje \"dokumenty\"/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"/srv/dok\"\n", "/env/dok", "/srv/dok/Rachowniki"},
             // the file wins over the environment, the environment over nothing
             Case{"", "/env/dok", "/env/dok/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"\n", "", "/b/Rachowniki"},
             // documents switched off (the home folder itself), relative or odd values
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/env/dok", "/home/ala/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "", "/home/ala/Rachowniki"},
             Case{"", "Dokumenty", "/home/ala/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOMEX/d\"\n", "", "/home/ala/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIR=\"/nie/zamknięte\n", "", "/home/ala/Rachowniki"},
             Case{"XDG_DOCUMENTS_DIRS=\"/inny\"\n", "", "/home/ala/Rachowniki"},
         }) {
        DataFolderSources sources;
        sources.userDirs = c.userDirs;
        sources.xdgDocumentsDir = c.environment;
        sources.home = "/home/ala";
        // The generic form has forward slashes on every system, as the expected texts do.
        EXPECT_EQ(DataFolderFrom(sources).generic_string(), c.expected)
            << c.userDirs << " / " << c.environment;
    }
    // Without any source the result is an empty path, not a relative "Rachowniki" that would
    // depend on the current directory.
    DataFolderSources nobody;
    EXPECT_TRUE(DataFolderFrom(nobody).empty());
}

}  // namespace
}  // namespace rach
