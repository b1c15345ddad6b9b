// A data folder named as users name theirs, with Polish letters and blanks, given to every
// command as it is typed. On Windows the name crosses from the UTF-8 argument to the system's
// UTF-16 and back into the messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text.h"
#include "platform/path_text.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::CliRun;
using rach::testing::kPolish;
using rach::testing::ReadBytes;
using rach::testing::RunCli;

TEST(CliFolderNames, AFolderWithPolishLettersAndBlanksHoldsTheRecordsTheSiteAndTheCopies) {
    testing::ScratchDirectory scratch{"cli-folder"};
    const fs::path folder = scratch.path() / PathFromUtf8("Zapisy klubu – Łódź");
    const std::string start = PathText(folder);
    fs::create_directories(folder);

    CliRun run = RunCli({"check", "--start", start}, kPolish);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("w folderze " + start + " nie ma pliku stat.dat"), std::string::npos)
        << run.err;

    // The player's directory has a Polish letter too: both names end in one path.
    testing::WriteBytes(
        folder / "stat.dat",
        *Utf8ToCp1250("Ewa Iks\r\nwyniki\\paweł\r\n1 0 Turniej\r\n5.03.2024\r\n0 "));
    run = RunCli({"check", "--start", start}, kPolish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "gracze: 1, turnieje: 1, partie: 0\n");

    run = RunCli({"generate", "--start", start, "--player", "Ewa Iks", "--dir", "wyniki\\paweł"},
                 kPolish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "wyniki" / PathFromUtf8("paweł") / "index.html"));

    // Putting an earlier file back keeps the current one in kopie/ and names where.
    const fs::path earlier = scratch.path() / PathFromUtf8("stara baza ą.dat");
    testing::WriteBytes(earlier, "");
    run = RunCli({"restore", "--start", start, PathText(earlier)}, kPolish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("zachowano jako " + PathText(folder / "kopie")), std::string::npos)
        << run.out;
    EXPECT_EQ(ReadBytes(folder / "stat.dat"), "");
    run = RunCli({"restore", "--start", start, "--list"}, kPolish);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("gracze: 1,"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(folder / "stat.dat.lock")) << "the lock is let go at the end";
}

}  // namespace
}  // namespace rach
