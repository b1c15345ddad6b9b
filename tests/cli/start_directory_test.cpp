// Where rachowniki-cli works without --start: as the window settles its folder, without its box.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::WriteBytes;

const std::string kDatabase = "Ewa Iks\r\newa\r\n1 0 Turniej\r\n5.03.2024\r\n0 ";

TEST(CliStartDirectory, IsTheCurrentOneWithAStatDatElseTheWindowsDataFolder) {
    testing::ScratchDirectory scratch{"cli-start"};
    const fs::path home = scratch.path() / "dom";
    const fs::path here = scratch.path() / "tutaj";
    const fs::path remembered = scratch.path() / "ostatni folder";
    const fs::path config = home / ".config" / "Rachowniki";
    fs::create_directories(here);
    fs::create_directories(config);
    // Runs check in here with that home; its standard output and error.
    const auto check = [&](std::string& out, std::string& err) {
        const std::string command = "cd '" + here.string() + "' && HOME='" + home.string() +
                                    "' XDG_CONFIG_HOME= XDG_DOCUMENTS_DIR= LC_ALL=pl_PL.UTF-8 '" +
                                    RACHOWNIKI_CLI_PATH "' check >'" +
                                    (scratch.path() / "out").string() + "' 2>'" +
                                    (scratch.path() / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadBytes(scratch.path() / "out");
        err = ReadBytes(scratch.path() / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out, err;

    // Neither here nor in the default data folder: both named.
    EXPECT_EQ(check(out, err), 1);
    EXPECT_NE(err.find("nie ma pliku stat.dat ani w katalogu bieżącym " + here.string() +
                       ", ani w folderze danych " + (home / "Rachowniki").string()),
              std::string::npos)
        << err;

    // The default data folder (no folder remembered), told on standard error.
    fs::create_directories(home / "Rachowniki");
    WriteBytes(home / "Rachowniki" / "stat.dat", kDatabase);
    EXPECT_EQ(check(out, err), 0) << err;
    EXPECT_EQ(out, "gracze: 1, turnieje: 1, partie: 0\n");
    EXPECT_EQ(err, "rachowniki-cli: folder danych: " + (home / "Rachowniki").string() + "\n");

    // The folder the window used last, while it is a folder.
    fs::create_directories(remembered);
    WriteBytes(remembered / "stat.dat", kDatabase + "Jan\r\njan\r\n1 0 T\r\n6.03.2024\r\n0 ");
    WriteBytes(config / "Rachowniki.conf", "[data]\nfolder=" + remembered.string() + "\n");
    EXPECT_EQ(check(out, err), 0) << err;
    EXPECT_EQ(out, "gracze: 2, turnieje: 2, partie: 0\n");
    EXPECT_EQ(err, "rachowniki-cli: folder danych: " + remembered.string() + "\n");
    fs::remove_all(remembered);
    EXPECT_EQ(check(out, err), 0) << err;
    EXPECT_EQ(out, "gracze: 1, turnieje: 1, partie: 0\n") << "gone: the default one again";

    // A stat.dat here comes first, and nothing is told.
    WriteBytes(here / "stat.dat", "");
    EXPECT_EQ(check(out, err), 0) << err;
    EXPECT_EQ(out, "gracze: 0, turnieje: 0, partie: 0\n");
    EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace rach
